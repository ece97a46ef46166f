// The cell files D2Win::D2LoadCellFile answers: records of the stand-in's own that keep the path the game
// asked for, the file read for it (the game folder + the path + ".dc6") and its decoded frames, so that
// whoever draws the game's frame later finds the pictures behind a draw descriptor's cell file.
#include <windows.h>

#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dc6.h"

extern "C" {
#include "control.h"
}

namespace {

std::vector<standin_cellfile*>& Records()
{
    static std::vector<standin_cellfile*> records;
    return records;
}

char g_folder[MAX_PATH];  // "" until a test sets one: the folder of D2Win.dll, else of the program

void FolderOf(HMODULE module, char* out, size_t cap)
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(module, path, sizeof path);
    char* slash = std::strrchr(path, '\\');
    if (slash) *slash = 0;
    std::snprintf(out, cap, "%s", path);
}

bool ReadWholeFile(const char* path, std::vector<std::uint8_t>& bytes)
{
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(f, &size) && size.QuadPart < (1 << 28);
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        ok = bytes.empty() || (ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
                               read == bytes.size());
    }
    CloseHandle(f);
    return ok;
}

// Decodes the file into the record's frames; false when it is missing or not a DC6 file.
bool Decode(const char* file, standin_cellfile* cell)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(file, bytes)) return false;
    dc6::CellFile decoded;
    try {
        decoded = dc6::decode(bytes);
    } catch (const std::exception&) {
        return false;
    }
    auto* frames = static_cast<standin_cell_frame*>(std::calloc(decoded.frames.size() + 1, sizeof(standin_cell_frame)));
    for (size_t i = 0; i < decoded.frames.size(); ++i) {
        const dc6::Frame& f = decoded.frames[i];
        frames[i].width = f.width;
        frames[i].height = f.height;
        frames[i].offset_x = f.offset_x;
        frames[i].offset_y = f.offset_y;
        frames[i].pixels = static_cast<std::uint8_t*>(std::malloc(f.pixels.size() + 1));
        std::memcpy(frames[i].pixels, f.pixels.data(), f.pixels.size());
    }
    cell->directions = static_cast<std::uint32_t>(decoded.directions);
    cell->frame_count = static_cast<std::uint32_t>(decoded.frames.size());
    cell->frames = frames;
    return true;
}

void FreeFrames(standin_cellfile* cell)
{
    for (std::uint32_t i = 0; cell->frames && i < cell->frame_count; ++i) std::free(cell->frames[i].pixels);
    std::free(cell->frames);
    cell->frames = nullptr;
    cell->frame_count = 0;
}

}  // namespace

STANDIN_API void standin_set_data_folder(const char* folder)
{
    sd_lock();
    std::strncpy(g_folder, folder ? folder : "", sizeof g_folder - 1);
    g_folder[sizeof g_folder - 1] = 0;
    sd_unlock();
}

STANDIN_API size_t standin_data_folder(char* buf, size_t cap)
{
    char folder[MAX_PATH];
    sd_lock();
    std::strcpy(folder, g_folder);
    sd_unlock();
    if (!folder[0]) {
        void* win = standin_module("D2Win.dll");
        FolderOf(static_cast<HMODULE>(win), folder, sizeof folder);
    }
    size_t n = std::strlen(folder);
    if (buf && cap) {
        std::strncpy(buf, folder, cap - 1);
        buf[cap - 1] = 0;
    }
    return n + 1;
}

STANDIN_API void* standin_load_cellfile(const char* path)
{
    int rule = standin_cellfile_result(path);
    if (rule == STANDIN_CELL_NULL) return nullptr;
    if (rule == STANDIN_CELL_ONE) return reinterpret_cast<void*>(1);

    auto* cell = static_cast<standin_cellfile*>(std::calloc(1, sizeof(standin_cellfile)));
    cell->magic = STANDIN_CELLFILE_MAGIC;
    if (path) std::strncpy(cell->path, path, sizeof cell->path - 1);
    if (path) {
        char file[sizeof cell->file];
        standin_data_folder(file, sizeof file);
        size_t n = std::strlen(file);
        _snprintf(file + n, sizeof file - n, "\\%s.dc6", path);
        file[sizeof file - 1] = 0;
        if (Decode(file, cell)) std::strcpy(cell->file, file);
    }
    if (rule == STANDIN_CELL_FILE && !cell->file[0]) {
        std::free(cell);
        return nullptr;
    }
    sd_lock();
    Records().push_back(cell);
    sd_unlock();
    return cell;
}

STANDIN_API const standin_cellfile* standin_cellfile_of(const void* cell_file)
{
    const standin_cellfile* found = nullptr;
    sd_lock();
    for (const standin_cellfile* c : Records())
        if (c == cell_file) found = c;
    sd_unlock();
    return found;
}

namespace {

// A release of something the loader never handed out (a failure answer such as 1, a stray pointer) or
// of a cell file already given back: what a real game would fault on. Recorded as a failed verdict.
bool CheckRelease(const char* check, const char* what, void* cell_file, uint8_t standin_cellfile::*released)
{
    char detail[160];
    detail[0] = 0;
    sd_lock();
    standin_cellfile* found = nullptr;
    for (standin_cellfile* c : Records())
        if (c == cell_file) found = c;
    if (!found)
        std::snprintf(detail, sizeof detail, "%s of %08X, which is not a cell file the loader handed out", what,
                      static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(cell_file)));
    else if (found->*released)
        std::snprintf(detail, sizeof detail, "%s of %08X, a cell file already given back", what,
                      static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(cell_file)));
    else
        found->*released = 1;
    sd_unlock();
    if (detail[0]) standin_record_verdict(check, 0, detail);
    return !detail[0];
}

}  // namespace

STANDIN_API void standin_release_cellfile(void* cell_file)
{
    if (!CheckRelease("d2cmp.free_image", "image release", cell_file, &standin_cellfile::image_released)) return;
    sd_lock();
    for (standin_cellfile* c : Records())
        if (c == cell_file) FreeFrames(c);
    sd_unlock();
}

STANDIN_API void standin_dealloc_cellfile(void* cell_file)
{
    CheckRelease("fog.mem_dealloc", "memory release", cell_file, &standin_cellfile::memory_released);
}
