/*
 * Reads a font file, has stb_truetype draw its glyphs into one square bitmap, and converts that
 * into a texture and a glyph table whose y runs up. The failure checks in Load come before the
 * Font is made, so a caller gets either an error or a filled font. glyph() is then a plain table
 * lookup.
 */
#include "engine/ui/font.h"

#include <stb/stb_truetype.h>

#include <vector>

#include "engine/core/text_file.h"

namespace eng {

namespace {
constexpr int kAtlas = 512;
}

Result<std::shared_ptr<Font>> Font::Load(const std::filesystem::path& file, float bake_pixels) {
    const std::string name = file.string();
    auto text = read_regular_file(file, kFontFileCap);
    if (!text) return text.error();
    const std::string& bytes = text.value();
    std::vector<unsigned char> data(bytes.begin(), bytes.end());
    stbtt_fontinfo info;
    // A TrueType file opens with a 12 byte table, so a shorter one gets the failing offset before
    // its header is looked at.
    const int offset = data.size() >= 12 ? stbtt_GetFontOffsetForIndex(data.data(), 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset))
        return Error{name, "", "not a TrueType font"};

    std::vector<unsigned char> bitmap(static_cast<std::size_t>(kAtlas) * kAtlas);
    std::vector<stbtt_bakedchar> baked(kCount);
    const int rows = stbtt_BakeFontBitmap(data.data(), offset, bake_pixels, bitmap.data(), kAtlas,
                                          kAtlas, kFirst, kCount, baked.data());
    // Zero means that not one glyph fitted. A negative result is a partial bake and is accepted;
    // the glyph loop below sorts out which ones are there.
    if (rows == 0) return Error{name, "", "the font has no glyphs to draw"};

    auto font = std::make_shared<Font>();
    font->bake_pixels_ = bake_pixels;
    font->atlas_ = std::make_shared<Texture>(kAtlas, kAtlas, TextureFormat::Rgba8, Color::clear());
    font->atlas_->name = "GlyphAtlas:" + file.filename().string();
    for (int y = 0; y < kAtlas; ++y) {
        auto row = font->atlas_->row(y);
        // Coverage goes into alpha alone. Empty texels stay white, so filtering at a glyph's edge
        // mixes in no dark fringe.
        for (int x = 0; x < kAtlas; ++x)
            row[static_cast<std::size_t>(x)] = {
                1.0f, 1.0f, 1.0f,
                static_cast<float>(bitmap[static_cast<std::size_t>(y * kAtlas + x)]) / 255.0f};
    }
    font->atlas_->apply();
    // Atlas rows run downward from the glyph's top while our y runs up: the top of a glyph is
    // its smaller row, so its texture coordinate v is the smaller one.
    const float inv = 1.0f / kAtlas;
    for (int i = 0; i < kCount; ++i) {
        const stbtt_bakedchar& b = baked[static_cast<std::size_t>(i)];
        Glyph& g = font->glyphs_[static_cast<std::size_t>(i)];
        // A negative count says how many glyphs fitted; the rest are left out.
        g.present = rows > 0 || i < -rows;
        const float w = static_cast<float>(b.x1 - b.x0), h = static_cast<float>(b.y1 - b.y0);
        g.size = {w, h};
        // yoff runs down from the baseline to the glyph's top. With yoff = -30 and h = 35 the
        // bottom lies at -(-30 + 35) = -5, five pixels below the baseline.
        g.offset = {b.xoff, -(b.yoff + h)};
        g.advance = b.xadvance;
        g.uv_min = {b.x0 * inv, b.y1 * inv};
        g.uv_max = {b.x1 * inv, b.y0 * inv};
    }
    if (const Glyph* h = font->glyph('H')) font->cap_height_ = h->size.y;
    // An estimate for when 'H' was left out or has an empty box, since labels are centred by this
    // height.
    if (font->cap_height_ <= 0.0f) font->cap_height_ = bake_pixels * 0.7f;
    return font;
}

const Font::Glyph* Font::glyph(unsigned code) const {
    if (code < static_cast<unsigned>(kFirst) || code >= static_cast<unsigned>(kFirst + kCount))
        return nullptr;
    // The table starts at kFirst: 'A' is 65 and sits at index 33.
    const Glyph& g = glyphs_[code - kFirst];
    return g.present ? &g : nullptr;
}

}  // namespace eng
