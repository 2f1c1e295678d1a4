#pragma once

#include <optional>
#include <string>

// Where the updater finds its update server and its device. Each value comes from the
// environment when set there (tests and demos), else from the stored settings under
// the settings home "Quarn Technology", else from the built-in default.
struct UpdaterSettings {
    std::string updateServer;                 // host[:port], or http:// / https:// with host[:port]
    std::optional<std::string> simulatorDir;  // set: look only for simulated Quarns, in this folder;
                                              // unset: look for real Quarns on the USB bus
    std::optional<std::string> usbIds;        // the USB identifiers of a Quarn; unset: the built-in pair
    unsigned stallSeconds = 30;               // a download slower than the floor this long fails
    unsigned writeStallSeconds = 60;          // a Quarn that takes nothing this long in a row has
                                              // stopped answering (WriteStallSeconds)
    std::optional<std::string> updateKey;     // the maker's public key (UpdateKey, base64 of its
                                              // DER); set: only updates it signed are used
};

inline constexpr char kSettingsHome[] = "Quarn Technology";
inline constexpr char kSettingsApplication[] = "QuarnUpdater";
inline constexpr char kDefaultUpdateServer[] = "localhost:8080";

// Reads the settings (stored and from the environment).
UpdaterSettings ReadUpdaterSettings();
