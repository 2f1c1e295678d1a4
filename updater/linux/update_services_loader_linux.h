#pragma once

#include <memory>
#include <string>

#include "app/update_services.h"

// The update module as the window loads it: installed beside the writer, and where the
// build made it for the tests' programs.
std::string UpdateServicesModulePath();

// The services the module at `path` makes from `context`, or, when it cannot be loaded
// or makes none, why (in the system's words).
struct LoadedUpdateServices {
    std::unique_ptr<UpdateServices> services;
    std::string problem;
};
LoadedUpdateServices LoadUpdateServices(const std::string& path, const UpdateServicesContext& context);
