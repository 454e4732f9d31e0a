// Turns a colour picture into palette indices, by nearest colour or with
// error diffusion, under process-wide channel weights the boot program may
// change.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "image.h"
#include "lmp_interpreter.h"

namespace {

struct QuantizerSettings {
    int red = 1, green = 1, blue = 1, alpha = 4;
    int groupSize = 8;
    int editableThreshold = 262144;
};

QuantizerSettings settings;

// Weighted squared distance, widened so that large weights cannot overflow.
std::int64_t distance(const Color4B& p, const Color4B& c) {
    auto square = [](int d) { return static_cast<std::int64_t>(d) * d; };
    return settings.red * square(c.r - p.r) + settings.green * square(c.g - p.g) +
           settings.blue * square(c.b - p.b) + settings.alpha * square(c.a - p.a);
}

// The first entry of the smallest distance; 0 for an empty palette.
std::size_t nearest(const Color4B& p, const Color4B* palette, std::size_t count) {
    std::int64_t best = INT64_MAX;
    std::size_t chosen = 0;
    for (std::size_t k = 0; k < count; ++k) {
        std::int64_t d = distance(p, palette[k]);
        if (d < best) {
            best = d;
            chosen = k;
        }
    }
    return chosen;
}

// Adds error × weight / 16 (truncated toward zero) to a channel, clamped.
void diffuse(std::uint8_t& channel, int error, int weight) {
    channel = static_cast<std::uint8_t>(std::clamp(channel + error * weight / 16, 0, 255));
}

void diffuse_colour(Color4B& pixel, const int error[4], int weight) {
    diffuse(pixel.r, error[0], weight);
    diffuse(pixel.g, error[1], weight);
    diffuse(pixel.b, error[2], weight);
}

// Floyd-Steinberg over the pixels as one sequence: the pixel after a row's
// last is the next row's first. Alpha error moves only to the right.
void dither(Color4B* work, unsigned char* indices, std::size_t n, std::size_t width, const Color4B* palette,
            std::size_t count) {
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t k = nearest(work[i], palette, count) % 256;
        indices[i] = static_cast<unsigned char>(k);
        const Color4B& p = work[i];
        Color4B q = count ? palette[k] : Color4B{};
        int error[4] = {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a};
        if (i + 1 < n) {
            diffuse_colour(work[i + 1], error, 7);
            diffuse(work[i + 1].a, error[3], 7);
        }
        std::size_t j = i + width;
        if (j + 1 < n) {
            diffuse_colour(work[j - 1], error, 3);
            diffuse_colour(work[j], error, 5);
            diffuse_colour(work[j + 1], error, 1);
        }
    }
}

}  // namespace

bool ImageImpl::quantize(Color4B* palette, std::size_t count, bool nearestOnly) {
    if (bits_ != 0) return true;
    std::size_t n = static_cast<std::size_t>(width_) * height_;
    auto* indices = static_cast<unsigned char*>(std::malloc(n ? n : 1));
    if (!indices) return false;
    const auto* source = reinterpret_cast<const Color4B*>(pixels_);
    if (nearestOnly) {
        for (std::size_t i = 0; i < n; ++i)
            indices[i] = static_cast<unsigned char>(nearest(source[i], palette, count) % 256);
    } else if (n) {
        auto* work = reinterpret_cast<Color4B*>(lmp_pop_mem(static_cast<unsigned>(n * sizeof(Color4B))));
        if (!work) {
            std::free(indices);
            return false;
        }
        std::memcpy(work, source, n * sizeof(Color4B));
        dither(work, indices, n, static_cast<std::size_t>(width_), palette, count);
        lmp_push_mem(reinterpret_cast<char*>(work));
    }
    int width = width_, height = height_;
    if (n == 0) {
        std::free(indices);
        indices = nullptr;
    }
    adopt(indices, width, height, 1, 4);
    return true;
}

int image_get_quantizer_red_weight() { return settings.red; }
int image_get_quantizer_green_weight() { return settings.green; }
int image_get_quantizer_blue_weight() { return settings.blue; }
int image_get_quantizer_alpha_weight() { return settings.alpha; }
int image_get_quantized_group_size() { return settings.groupSize; }
int image_get_quantizer_editable_threshold() { return settings.editableThreshold; }

void image_set_quantizer_rgba_weight(int r, int g, int b, int a) {
    settings.red = r;
    settings.green = g;
    settings.blue = b;
    settings.alpha = a;
}

void image_set_quantizer_group_size(int n) { settings.groupSize = n < 0 ? 1 : n; }

void image_set_quantizer_editable_threshold(int n) { settings.editableThreshold = n <= 0 ? 0 : n; }
