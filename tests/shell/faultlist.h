#pragma once
// The faults an every-screen check finds, each once: a fault seen again at a
// later moment of the same screen (the same key) is not listed again.

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace gametest {

class FaultList {
public:
    void add(const std::string& key, const std::string& line) {
        if (keys_.insert(key).second) lines_.push_back(line);
    }
    bool empty() const { return lines_.empty(); }
    const std::vector<std::string>& lines() const { return lines_; }
    // "<n> <what>:" and a line each.
    std::string report(const std::string& what) const {
        std::ostringstream all;
        all << lines_.size() << " " << what << ":";
        for (const std::string& f : lines_) all << "\n  " << f;
        return all.str();
    }

private:
    std::vector<std::string> lines_;
    std::set<std::string> keys_;
};

}  // namespace gametest
