// The game thread's save files and system data: SaveGame, LoadGame,
// WriteSystemData, ReadSystemData (see VekScriptLib.h).
#include "script/VekScriptLib.h"

namespace vek {

bool TVekScript::SaveGame(const std::string&, bool) { return false; }
bool TVekScript::LoadGame(const std::string&) { return false; }
void TVekScript::RequestLoad(const std::string& name, std::function<void(bool)> done) {
    pendingLoad_ = TPendingLoad{name, std::move(done)};
}
bool TVekScript::WriteSystemData(const std::string&) { return true; }
bool TVekScript::ReadSystemData(const std::string&) { return false; }

}  // namespace vek
