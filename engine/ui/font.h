#pragma once
// A TrueType font baked into a glyph atlas (printable ASCII and Latin-1), for text labels.
// Load reads the file once; drawing only reads the atlas and the glyph table.
#include <array>
#include <filesystem>
#include <memory>

#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/render/texture.h"

namespace eng {

class Font {
  public:
    struct Glyph {
        Vec2 uv_min{0.0f}, uv_max{0.0f};
        Vec2 offset{0.0f};  // bottom-left of the quad from the pen on the baseline, baked pixels
        Vec2 size{0.0f};    // baked pixels
        float advance = 0.0f;
        bool present = false;
    };
    static constexpr int kFirst = 32;
    static constexpr int kCount = 224;  // 32 .. 255

    // An error names the file when it is missing, unreadable or not a font.
    static Result<std::shared_ptr<Font>> Load(const std::filesystem::path& file,
                                              float bake_pixels = 48.0f);

    // The glyph of a Latin-1 code, or null.
    const Glyph* glyph(unsigned code) const;
    float bake_pixels() const { return bake_pixels_; }
    float cap_height() const { return cap_height_; }  // baked pixels
    const TexturePtr& atlas() const { return atlas_; }

  private:
    std::array<Glyph, kCount> glyphs_{};
    float bake_pixels_ = 0.0f;
    float cap_height_ = 0.0f;
    TexturePtr atlas_;
};

// The font labels use: DejaVu Sans as the system installs it.
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace eng
