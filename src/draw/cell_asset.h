#pragma once
// One of the plug-in's own sprite files: loaded through the game's cell-file loader, drawn through the
// game's image pipeline with a draw descriptor of its own, given back to the game's allocator.
#include <memory>
#include <string>

#include "host/game_types.h"

class CellAsset {
public:
    // path: inside the game's archives, without extension. Loads nothing.
    explicit CellAsset(const char* path);
    ~CellAsset();  // releases a file still loaded
    CellAsset(const CellAsset&) = delete;
    CellAsset& operator=(const CellAsset&) = delete;

    bool IsLoaded() const { return descriptor->cellFile != nullptr; }
    CellFile* GetCellFile() const { return descriptor->cellFile; }
    void SetCellFile(CellFile* cellFile) { descriptor->cellFile = cellFile; }
    void SetFrame(DWORD frame) { descriptor->frame = frame; }
    const std::string& Path() const { return path; }
    const sDrawImageInfo* Descriptor() const { return descriptor.get(); }

    // Loads the file unless it is loaded. A file the game cannot load ends the process (exit code 0)
    // after the box "CellFile asset failed to load.".
    void Load();
    // Gives a loaded file back to the game; nothing when not loaded.
    void Release();

    // The frame set last, at x, y. An asset that is not loaded is not drawn: the game's draw routines
    // would follow its null cell file.
    void Draw(DWORD x, DWORD y, DWORD colour, DWORD mode, BYTE* palette);
    void DrawVerticalCrop(int x, int y, DWORD start, int percent, int mode);

private:
    std::unique_ptr<sDrawImageInfo> descriptor;  // zero except the frame and the cell file
    std::string path;
};
