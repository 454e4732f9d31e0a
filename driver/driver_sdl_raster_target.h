#pragma once
// The batch targets as the direct rasteriser draws them. SDL's interface
// hands out no target texture's pixels, so each target has a shadow: its
// pixels in a buffer of our own, read from the texture before the direct
// path draws where SDL drew last, and written back into the texture before
// SDL draws there again and when the frame's commands are done. Each
// target records which side holds its newest pixels, so that a run of
// direct commands costs one read and one write at most. Only the software
// renderer's RGBA8888 targets have shadows; a target whose pixels cannot
// be read or written back draws through SDL.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "driver_sdl_raster.h"
#include "driver_types.h"

class DriverRasterTargets {
public:
    // A frame's commands begin: SDL may have drawn into any target since.
    void begin(SDL_Renderer* renderer);
    // The pixels the batch's next command may be drawn into direct, the
    // texture being the renderer's target; none for a batch drawn through
    // SDL. They are read from the texture only once a command draws.
    DriverRaster reach(int batch, SDL_Texture* texture);
    // Whether the batch's shadow took the command just drawn direct; false
    // when the texture's pixels could not be read, and SDL must draw it.
    bool held(int batch) const;
    // Before SDL draws into the batch's texture.
    void yield(int batch);
    // Before SDL draws anywhere or anything reads the textures: every
    // shadow written back and SDL's side the newest.
    void yieldAll();
    // The frame's commands are done: every shadow written back.
    void settle();

    // The shadow side's part, reached from a raster: the batch's pixels
    // made current before a command is drawn into them.
    void open(int batch);

private:
    enum class Newest { Sdl, Both, Shadow };
    struct Target {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::vector<Uint32> pixels;
        Newest newest = Newest::Sdl;
        bool usable = false;  // the texture's pixels go both ways
        bool seen = false;    // the texture was looked at this frame
    };

    bool adopt(Target& target, SDL_Texture* texture);
    bool read(Target& target);
    void writeBack(Target& target);

    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false;
    Target targets_[DRIVER_BATCH_COUNT];
};
