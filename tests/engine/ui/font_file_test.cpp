// A font file is read like every other input: whatever stands in its place (a FIFO, a link to
// /dev/zero, a file one byte over the cap) gives one error naming it, at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/text_file.h"
#include "engine/ui/font.h"
#include "tests/support/temp_dir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

TEST(FontFile, WhateverStandsInPlaceOfTheFontIsRefusedWithOneError) {
    plowtest::TempDir temp{"plow_font_file"};
    const fs::path font = temp / "Font.ttf";
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* error;
    };
    const Case cases[] = {
        {"a FIFO", [&] { ::mkfifo(font.c_str(), 0644); }, "Font.ttf: is not a regular file"},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", font); },
         "Font.ttf: is not a regular file"},
        {"a file one byte over the cap",
         [&] {
             std::ofstream(font) << "x";
             fs::resize_file(font, kFontFileCap + 1);
         },
         "Font.ttf: is larger than the 32 MiB limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(font);
        c.make();
        auto loaded = Font::Load(font);
        ASSERT_FALSE(loaded.ok());
        EXPECT_NE(loaded.error().message().find(c.error), std::string::npos)
            << loaded.error().message();
    }
}

}  // namespace
}  // namespace eng
