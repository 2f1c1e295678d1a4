// Records that it was started: writes "<own file name>.started" into its working
// directory, holding the show command it was started with. The record is written under
// a temporary name and then renamed, so a reader never sees half of it.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand)
{
    char path[MAX_PATH] = {};
    if (GetModuleFileNameA(nullptr, path, MAX_PATH) == 0) return 2;
    const char* slash = std::strrchr(path, '\\');
    const std::string name = slash != nullptr ? slash + 1 : path;

    const std::string record = name + ".started";
    const std::string partial = record + ".partial";
    FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) return 3;
    std::fprintf(file, "show=%d\n", showCommand);
    std::fclose(file);
    return MoveFileExA(partial.c_str(), record.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 4;
}
