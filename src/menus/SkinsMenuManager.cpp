#include "menus/SkinsMenuManager.h"

#include "engine/core/Debug.h"

void SkinsMenuManager::OpenSkinsMenu(bool open) {
    engine::Debug::Log(open ? "OpenSkinsMenu (true)" : "OpenSkinsMenu (false)");
}
