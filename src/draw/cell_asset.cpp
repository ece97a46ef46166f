#include "draw/cell_asset.h"

#include <cstdio>
#include <cstdlib>

#include "host/load_log_file.h"
#include "host/modules.h"

namespace {

// What the game's allocator records for the cell files this module gives back.
constexpr char TrackingFile[] = "D2DrawCell";
constexpr DWORD TrackingLine = 45;

// The loader's answer for a file it could not load, besides null.
CellFile* const LoadFailedMarker = reinterpret_cast<CellFile*>(1);

// The box's text stays the game's own; the load log names the file the player has to bring.
[[noreturn]] void FailLoad(const char* path)
{
    char line[512];
    std::snprintf(line, sizeof line,
                  "Sprite: the game could not load %s.dc6 (a loose file of the game folder, read with -direct, "
                  "or a file inside an MPQ). The game ends after the box \"CellFile asset failed to load.\". "
                  "Make the sprite set with velmora-sprites, put it into the game folder and run velmora-check.",
                  path);
    AppendLoadLogLine(line);
    MessageBoxA(nullptr, "CellFile asset failed to load.", "Diablo II Error", MB_ICONERROR);
    std::exit(0);
}

}  // namespace

CellAsset::CellAsset(const char* path) : descriptor(new sDrawImageInfo{}), path(path) {}

CellAsset::~CellAsset()
{
    Release();
}

void CellAsset::Load()
{
    if (IsLoaded())
        return;
    CellFile* loaded = D2Win::D2LoadCellFile(path.c_str(), 0);
    // A failure answer is no cell file: the descriptor never holds it, so the release that the exit
    // below still runs (the assets' destructors) hands the game's free routines nothing.
    if (loaded == nullptr || loaded == LoadFailedMarker)
        FailLoad(path.c_str());
    SetCellFile(loaded);
}

void CellAsset::Release()
{
    if (!IsLoaded())
        return;
    CellFile* cellFile = GetCellFile();
    D2Cmp::VD2FreeImage(cellFile);
    Fog::D2FogMemDeAlloc(cellFile, TrackingFile, TrackingLine, 0);
    SetCellFile(nullptr);
}

void CellAsset::Draw(DWORD x, DWORD y, DWORD colour, DWORD mode, BYTE* palette)
{
    if (IsLoaded())
        D2Gfx::D2DrawImage(descriptor.get(), x, y, colour, mode, palette);
}

void CellAsset::DrawVerticalCrop(int x, int y, DWORD start, int percent, int mode)
{
    if (IsLoaded())
        D2Gfx::D2DrawVerticalCropImage(descriptor.get(), x, y, start, percent, mode);
}
