#pragma once
// The scene one level up from each location scene, for the back button.

#include <optional>
#include <span>
#include <string_view>

namespace game {

struct BackRow {
    int id;                   // the scene the back button is tapped in
    std::string_view parent;  // the scene it leads to
    int parentId;
    // Rows that apply only while a flag holds a value.
    enum class Condition { none, shuttleMonologueDone, sewerNotBurnt, sewerBurnt } condition = Condition::none;
};

std::span<const BackRow> backTable();
// The parent of scene `id` as the flags stand now; nullopt where back leads nowhere.
std::optional<std::string_view> backTarget(int id);

}  // namespace game
