#include "engine/backend/web/WebOpenUrl.h"

#include <string>

#include <emscripten.h>

#include "engine/platform/Application.h"

namespace engine {

namespace {

// clang-format off
EM_JS(int, ParcelhopOpenTab, (const char* url), {
    const w = window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    // With noopener the browser gives no window back even when it opened one.
    return 1;
});
// clang-format on

bool IsWebAddress(const std::string& url) {
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

}  // namespace

void InstallWebOpenUrl() {
    Application::SetOpenUrlHook([](const std::string& url) {
        if (!IsWebAddress(url)) return false;
        return ParcelhopOpenTab(url.c_str()) != 0;
    });
}

}  // namespace engine
