/*
 * Turns the sprite art into DC6 files on disk in two passes. The first matches and encodes all the
 * art in memory, keeping each path and frame count with its bytes; the second writes the files and
 * builds the report in the same order. An exception in the second pass ends it after earlier files
 * have already gone to write_file.
 */
#include "sprite_set.h"

#include "button_art.h"
#include "dc6.h"
#include "files.h"
#include "orb_art.h"

namespace sprites {

std::vector<SpriteArt> sprite_art()
{
    const std::string orb = "Sources/WR_PATH/Orb/";
    return {
        {"Sources/WR_PATH/StashBtns.dc6", stash_button_frames()},
        {orb + "ManaOrb.dc6", globe_frames(Liquid::mana)},
        {orb + "800ctrlpnl7.dc6", panel_frames()},
        {orb + "overlap.dc6", overlap_frames()},
        {orb + "LifeOrb.dc6", globe_frames(Liquid::life)},
        {orb + "LifeOrbPoi.dc6", globe_frames(Liquid::poison)},
    };
}

std::vector<WrittenSprite> write_sprite_set(const std::filesystem::path& folder, const dc6::Palette& palette)
{
    struct Encoded {
        std::filesystem::path path;
        std::size_t frames;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Encoded> encoded;
    for (const SpriteArt& art : sprite_art()) {
        dc6::CellFile file;
        for (const dc6::Image& image : art.frames) file.frames.push_back(dc6::to_frame(image, palette));
        // The art paths must stay relative: `/` drops `folder` when its right side is absolute.
        encoded.push_back({folder / std::filesystem::path(art.path), art.frames.size(), dc6::encode(file)});
    }
    std::vector<WrittenSprite> written;
    for (const Encoded& e : encoded) {
        write_file(e.path, e.bytes);
        written.push_back({e.path, e.frames, e.bytes.size()});
    }
    return written;
}

}  // namespace sprites
