// plowpark_icon OUTDIR SIZE...: draws the launcher icon (the plough robot seen from above, at the
// head of the lane it has cleared) with the game's own rasteriser and writes OUTDIR/SIZE.png for
// each size. Drawn four times larger and averaged down, so small sizes keep smooth edges.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/rasterizer.h"
#include "engine/render/texture.h"
#include "platform/sdl_gl/png_file.h"

namespace {

using eng::Color;
using eng::Mesh;
using eng::Vec2;
using eng::Vec3;

constexpr int kSupersample = 4;

// The game's own colours (app/view/palette.h), repeated here so that packaging depends on no
// view code.
constexpr Color kFrame{0.50f, 0.60f, 0.70f};
constexpr Color kSnow{0.97f, 0.98f, 1.00f};
constexpr Color kSnowWall{0.66f, 0.76f, 0.90f};
constexpr Color kAsphalt{0.33f, 0.35f, 0.38f};
constexpr Color kSlotLine{0.98f, 0.80f, 0.18f};
constexpr Color kBody{0.98f, 0.56f, 0.14f};
constexpr Color kBodyShade{0.83f, 0.48f, 0.12f};
constexpr Color kTop{0.20f, 0.22f, 0.27f};
constexpr Color kBlade{0.55f, 0.62f, 0.70f};
constexpr Color kLight{0.35f, 0.95f, 0.55f};

// A convex outline as a triangle fan; points in the icon's unit square, y up.
Mesh Fan(const std::vector<Vec2>& outline) {
    Mesh m;
    for (Vec2 p : outline) m.vertices.emplace_back(p, 0.0f);
    for (std::uint32_t i = 1; i + 1 < outline.size(); ++i)
        m.triangles.insert(m.triangles.end(), {0, i, i + 1});
    return m;
}

Mesh RoundedRect(Vec2 lo, Vec2 hi, float radius) {
    std::vector<Vec2> outline;
    const Vec2 corners[4] = {{hi.x - radius, hi.y - radius},
                             {lo.x + radius, hi.y - radius},
                             {lo.x + radius, lo.y + radius},
                             {hi.x - radius, lo.y + radius}};
    constexpr int kSteps = 12;
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= kSteps; ++i) {
            const float a =
                (static_cast<float>(c) + static_cast<float>(i) / kSteps) * eng::kPi * 0.5f;
            outline.push_back(corners[c] + radius * Vec2(std::cos(a), std::sin(a)));
        }
    return Fan(outline);
}

Mesh Rect(Vec2 lo, Vec2 hi) {
    return Fan({lo, {hi.x, lo.y}, hi, {lo.x, hi.y}});
}

Mesh Disc(Vec2 centre, float radius) {
    std::vector<Vec2> outline;
    for (int i = 0; i < 32; ++i) {
        const float a = static_cast<float>(i) / 32.0f * 2.0f * eng::kPi;
        outline.push_back(centre + radius * Vec2(std::cos(a), std::sin(a)));
    }
    return Fan(outline);
}

void Draw(eng::Texture& target, const Mesh& mesh, Color color) {
    static const eng::Material kPlain;
    eng::ShaderPass pass;  // no vertex stage: positions are already in the unit square
    pass.color = color;
    eng::rasterize(target, mesh, eng::Mat4(1.0f), kPlain, pass);
}

eng::Texture Paint(int size) {
    eng::Texture t(size, size, eng::TextureFormat::RgbaFloat, Color::clear());
    Draw(t, RoundedRect({0.03f, 0.03f}, {0.97f, 0.97f}, 0.18f), kFrame);
    Draw(t, RoundedRect({0.07f, 0.07f}, {0.93f, 0.93f}, 0.15f), kSnow);
    // The lane the robot has cleared, from the bottom edge to the blade, with a slot line beside
    // it.
    Draw(t, Rect({0.30f, 0.07f}, {0.70f, 0.55f}), kAsphalt);
    Draw(t, Rect({0.26f, 0.07f}, {0.30f, 0.55f}), kSnowWall);
    Draw(t, Rect({0.70f, 0.07f}, {0.74f, 0.55f}), kSnowWall);
    Draw(t, Rect({0.48f, 0.12f}, {0.52f, 0.40f}), kSlotLine);
    // The robot, facing up: blade across the front, body, dark cab and its status light.
    Draw(t, RoundedRect({0.32f, 0.30f}, {0.68f, 0.72f}, 0.06f), kBodyShade);
    Draw(t, RoundedRect({0.34f, 0.32f}, {0.66f, 0.70f}, 0.05f), kBody);
    Draw(t, RoundedRect({0.22f, 0.72f}, {0.78f, 0.82f}, 0.025f), kBlade);
    Draw(t, Rect({0.38f, 0.68f}, {0.43f, 0.73f}), kTop);
    Draw(t, Rect({0.57f, 0.68f}, {0.62f, 0.73f}), kTop);
    Draw(t, RoundedRect({0.39f, 0.36f}, {0.61f, 0.52f}, 0.03f), kTop);
    Draw(t, Disc({0.50f, 0.44f}, 0.045f), kLight);
    return t;
}

// Averages kSupersample x kSupersample blocks (weighted by alpha, so the transparent outside does
// not darken the rim) into an RGBA8 image, top row first.
eng::RgbaImage Downsample(const eng::Texture& big, int size) {
    eng::RgbaImage out;
    out.width = out.height = size;
    out.pixels.resize(static_cast<std::size_t>(size) * size * 4);
    auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < kSupersample; ++j)
                for (int i = 0; i < kSupersample; ++i) {
                    const Color c = big.pixel(x * kSupersample + i, y * kSupersample + j);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            const float n = kSupersample * kSupersample;
            std::uint8_t* p = &out.pixels[(static_cast<std::size_t>(size - 1 - y) * size + x) * 4];
            p[0] = byte(a > 0 ? r / a : 0);
            p[1] = byte(a > 0 ? g / a : 0);
            p[2] = byte(a > 0 ? b / a : 0);
            p[3] = byte(a / n);
        }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: plowpark_icon OUTDIR SIZE...\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        int size = 0;
        auto [end, err] = std::from_chars(arg.data(), arg.data() + arg.size(), size);
        if (err != std::errc() || end != arg.data() + arg.size() || size < 8 || size > 1024) {
            std::fprintf(stderr, "plowpark_icon: size \"%s\": expected 8 to 1024 pixels\n",
                         arg.c_str());
            return 2;
        }
        const eng::Texture big = Paint(size * kSupersample);
        const std::string path = (dir / (arg + ".png")).string();
        if (auto r = eng::write_png(path, Downsample(big, size)); !r) {
            std::fprintf(stderr, "plowpark_icon: %s\n", r.error().message().c_str());
            return 1;
        }
    }
    return 0;
}
