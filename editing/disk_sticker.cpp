/*
 * Turns a picture file into masked RGBA pixels and uploads them to the disk's sticker surface. The
 * overload that takes an image saves it into the content folder first and then goes through the
 * file overload, so the surface shows what was stored. The pixel buffer is freed once the driver
 * calls are done.
 */
#include "disk_sticker.h"

#include "auto_release.h"
#include "disk.h"
#include "driver.h"
#include "file_info.h"
#include "image.h"
#include "sticker_mask.h"

namespace {

constexpr int RGBA = 4;

void apply_mask(unsigned char* pixels, int width, int height) {
    int maskWidth = 0, maskHeight = 0, channels = 0;
    unsigned char* mask =
        image_load_colored_from_bytes(RES_IMAGE_EDITOR_STICKER_MASK_IMAGE,
                                      static_cast<int>(RES_IMAGE_EDITOR_STICKER_MASK_IMAGE_SIZE), &maskWidth,
                                      &maskHeight, &channels, RGBA);
    if (!mask) return;
    // A picture of any other size than the mask keeps its own alpha.
    if (maskWidth == width && maskHeight == height && height >= 1) {
        std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        // Only the fourth byte of each pixel changes: pixel 2 has its alpha at index 11.
        for (std::size_t i = 0; i < count; ++i) pixels[i * RGBA + 3] = mask[i * RGBA + 3];
    }
    image_destroy_ptr(mask);
}

}  // namespace

unsigned char* disk_sticker_pixels(const char* path, int* width, int* height) {
    int channels = 0;
    unsigned char* pixels = image_load_colored_from_file(path, width, height, &channels, RGBA);
    if (pixels) apply_mask(pixels, *width, *height);
    return pixels;
}

bool Disk::sticker(Driver* driver, FileInfo* file) {
    if (!driver || !file) return false;
    int width = 0, height = 0;
    unsigned char* pixels = disk_sticker_pixels(file->fullPath().c_str(), &width, &height);
    if (!pixels) return false;
    driver->createSurface(stickerSurface_, width, height, pixels);
    driver->renderSurface(stickerSurface_);
    driver->compactSurface(stickerSurface_);
    image_destroy_ptr(pixels);
    return true;
}

bool Disk::sticker(Driver* driver, Image* image) {
    if (!image) return false;
    // The default name is set before saving and stays set even if saving fails.
    if (stickerName_.empty()) stickerName_ = "sticker.png";
    std::string path = assetPath(stickerName_);
    if (!image->saveFile(nullptr, path.c_str(), "png")) return false;
    FileInfo* file = nullptr;
    LMPAutoRelease<FileInfo> guard([&path] { return file_info_create(path.c_str()); }, file_info_destroy, &file);
    return sticker(driver, file);
}
