// The engine's state for the program's life: the product title and the current settings.
#include "config_store.h"
#include "failure.h"
#include "log_plot.h"
#include "product_title.h"
#include "shared_rules.h"

namespace {

const std::string version_str = product_title;
const ConfigStore* config = nullptr;  // not owned: the window side owns the one store

}  // namespace

const std::string& log_plot_get_version() {
    return version_str;
}

void log_plot_set_config(const ConfigStore& new_config) {
    config = &new_config;
}

const ConfigStore& engine_config() {
    if (!config) throw Failure("no settings have been handed to the engine");
    return *config;
}

std::string engine_setting(std::string_view section, std::string_view key) {
    return engine_config().get(section, key);
}
