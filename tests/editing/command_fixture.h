#pragma once
// Small real assets for the commands, and their pictures as rows of hex
// digits ("3300 0033 ..."), one group per row.
#include <cmath>
#include <string>

#include "asset_fixture.h"
#include "commands.h"
#include "image.h"

class CommandTest : public AssetTest {
protected:
    // A sprite of w × h with frames frames of 4 bits, being edited.
    static AssetSprite* sprite(int w, int h, int frames) {
        AssetSprite* made = AssetSprite::create(w, h);
        for (int i = 0; i < frames; ++i) made->addFrame(w, h, 0.5f);
        made->beginEditing(nullptr);
        return made;
    }

    static std::string rows(const Image* image) {
        std::string out;
        for (int y = 0; y < image->height(); ++y) {
            if (y) out += ' ';
            for (int x = 0; x < image->width(); ++x) {
                int value = 0;
                image->get(x, y, value);
                out += "0123456789abcdef"[value & 15];
            }
        }
        return out;
    }

    static void setRows(Image* image, const std::string& text) {
        int x = 0, y = 0;
        for (char c : text) {
            if (c == ' ') {
                x = 0, ++y;
                continue;
            }
            image->set(x++, y, std::stoi(std::string(1, c), nullptr, 16));
        }
    }

    // A command of type made through the asset's queue for frame index.
    static Command* enqueue(Asset* asset, CommandTypes type, int index = 0) {
        return asset->commands()->enqueue(type, index);
    }
};
