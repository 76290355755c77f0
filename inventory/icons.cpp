// Placeholder until the icon handlers land.
namespace game {
void attachIconHandlers() {}
}  // namespace game
