#pragma once

// The updater's pictures as built-in Qt resources.
namespace quarn::resources {

inline constexpr char kDevicePicturePath[] = ":/quarn/bitmap129.bmp";  // bitmap 129
// The same drawing at twice the size, for screens with more than one pixel to a unit.
inline constexpr char kSharpDevicePicturePath[] = ":/quarn/bitmap129@2x.bmp";
inline constexpr char kIconPath[] = ":/quarn/icon128.ico";               // icon 128, all sizes
inline constexpr char kDesktopIconPath[] = ":/quarn/quarn-updater.png";  // 256 x 256

// Registers the resources. They live in a static library, whose registration the linker
// would otherwise drop; call this before the first look-up. Calling it again is harmless.
void EnsureLoaded();

}  // namespace quarn::resources
