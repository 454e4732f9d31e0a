// The SDL driver's life around its frames: power on, the boot splash, the
// hand-back to the interpreter thread and power off.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver_sdl.h"
#include "driver_sdl_texels.h"
#include "driver_sdl_present.h"
#include "host_services.h"
#include "image.h"
#include "imgui_sdl_opengl_selector.h"
#include "lib_shader.h"
#include "lmp_interpreter.h"
#include "persist.h"
#include "platform.h"
#include "plugin_abi.h"
#include "splash_logo.h"

class DriverSdlLife {
public:
    static void powerOn(DriverSdl* d, bool threaded);
    static void splash(DriverSdl* d);
    static void terminate(DriverSdl* d);
    static void powerOff(DriverSdl* d, bool threaded);

private:
    [[noreturn]] static void fail(DriverSdl* d, bool threaded, const std::string& text);
    static void setGlAttributes(const Effects* effects);
    static int monitorIndex(const DriverSdl* d);
    static void showLogo(DriverSdl* d, const unsigned char* bytes, unsigned size);
    static void takePluginBlock(DriverSdl* d);
    static void releaseGraphics(DriverSdl* d, bool threaded);
};

static const char* ADVANCED_EFFECTS_FAILED =
    "Cannot initialize with advanced effects, please remove \"effects.json\" to disable it, then launch again.";

void DriverSdlLife::setGlAttributes(const Effects* effects) {
    if (effects->fixedPipeline()) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

// The display the window opens on: the configured one, else the stored
// one, and display 0 when that display is not there.
int DriverSdlLife::monitorIndex(const DriverSdl* d) {
    int index = 0;
    if (Persist* settings = persist_create(false)) {
        std::string path = host_services().settingsPath();
        if (settings->load(nullptr, path.c_str())) settings->get("monitor_index", index, 0);
        persist_destroy(settings);
    }
    if (d->config_.monitor >= 0) index = d->config_.monitor;
    if (SDL_GetNumVideoDisplays() <= index) index = 0;
    return index;
}

// A window, renderer or context that cannot be made ends start-up: going on
// would hand null handles to everything after.
void DriverSdlLife::fail(DriverSdl* d, bool threaded, const std::string& text) {
    platform_msgbox(text.c_str(), "Driver");
    releaseGraphics(d, threaded);
    exit(1);
}

void DriverSdlLife::powerOn(DriverSdl* d, bool threaded) {
    platform_set_thread_name(threaded ? "+DRIVER" : "-DRIVER");
    lmp_srand();
    d->effects_ = shader_open();
    if (!d->effects_) fail(d, threaded, "Cannot allocate the graphics settings.");
    shader_load(d->effects_, "effects.json");
    const DriverConfig& config = d->config_;
    bool configured = config.width >= DRIVER_WINDOW_WIDTH && config.height >= DRIVER_WINDOW_HEIGHT;
    int width = configured ? config.width : DRIVER_WINDOW_WIDTH;
    int height = configured ? config.height : DRIVER_WINDOW_HEIGHT;
    int monitor = monitorIndex(d);
    SDL_SetHintWithPriority("SDL_RENDER_BATCHING", "0", SDL_HINT_OVERRIDE);
    // The software renderer must present through the window system itself:
    // a framebuffer kept as an OpenGL texture would bring a second context
    // onto the window, current behind the driver's back.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    setGlAttributes(d->effects_);
    Uint32 flags = SDL_WINDOW_OPENGL | (config.borderless ? SDL_WINDOW_BORDERLESS : SDL_WINDOW_RESIZABLE);
    d->window_ = SDL_CreateWindow(host_services().windowTitle().c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(monitor),
                                  SDL_WINDOWPOS_CENTERED_DISPLAY(monitor), width, height, flags);
    if (!d->window_) fail(d, threaded, std::string("Cannot create the window: ") + SDL_GetError() + ".");
    SDL_SetWindowMinimumSize(d->window_, DRIVER_WINDOW_WIDTH, DRIVER_WINDOW_HEIGHT);
    d->renderer_ = SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!d->renderer_) fail(d, threaded, std::string("Cannot create the renderer: ") + SDL_GetError() + ".");
    void* current = SDL_GL_GetCurrentContext();
    setGlAttributes(d->effects_);
    d->context_ = ImGui_SdlGL_CreateContext(d->window_);
    if (!d->context_ && d->effects_->fixedPipeline())
        fail(d, threaded, std::string("Cannot create the OpenGL context: ") + SDL_GetError() + ".");
    ImGui_SdlGL_Init();
    SDL_GL_MakeCurrent(d->window_, d->context_);
    if (!ImGui_SdlGL_CheckCapability(d, d->effects_, d->context_)) fail(d, threaded, ADVANCED_EFFECTS_FAILED);
    d->target_ = current ? current : d->context_;
    d->openJoysticks();
    if (DriverManager* manager = DriverManager::instance()) manager->driving().notify();
}

// The boot logo on a render target of its own size, kept while it is shown.
struct SplashPicture {
    Image* image = nullptr;
    SDL_Surface* picture = nullptr;
    SDL_Texture* texture = nullptr;
    DriverSurface target;
};

static bool make_splash(DriverSdl* d, const unsigned char* bytes, unsigned size, SplashPicture& splash) {
    splash.image = image_create();
    if (!splash.image || !splash.image->loadBytes(bytes, (int)size) || splash.image->channels() != 4) return false;
    int iw = splash.image->width(), ih = splash.image->height();
    // Declared as blue-first: the window shows render targets with red and
    // blue exchanged, so the logo reaches it in its own colours.
    splash.picture = SDL_CreateRGBSurfaceWithFormatFrom(splash.image->bytes(), iw, ih, 32, iw * 4,
                                                        SDL_PIXELFORMAT_BGRA32);
    if (splash.picture) splash.texture = SDL_CreateTextureFromSurface(d->renderer(), splash.picture);
    d->createSurface(splash.target, iw, ih);
    SDL_SetRenderTarget(d->renderer(), splash.target.texture);
    SDL_SetRenderDrawColor(d->renderer(), SPLASH_GREY, SPLASH_GREY, SPLASH_GREY, 255);
    SDL_RenderClear(d->renderer());
    SDL_RenderCopy(d->renderer(), splash.texture, nullptr, nullptr);
    d->renderSurface(splash.target);
    SDL_SetRenderTarget(d->renderer(), nullptr);
    return true;
}

// Fits the logo into the window keeping its shape, on the splash grey.
static void present_splash(DriverSdl* d, const SplashPicture& splash) {
    int iw = splash.target.width, ih = splash.target.height, ww, wh;
    SDL_GetWindowSize(d->window(), &ww, &wh);
    SDL_Rect fit{0, 0, ww, wh};
    if (iw > 0 && ih > 0) {
        float w, h;
        if (wh > ww) {
            w = (float)ww, h = (float)ww * ih / iw;
            if (h > wh) w *= (float)wh / h, h = (float)wh;
        } else {
            h = (float)wh, w = (float)wh * iw / ih;
            if (w > ww) h *= (float)ww / w, w = (float)ww;
        }
        fit = SDL_Rect{(ww - (int)w) / 2, (wh - (int)h) / 2, (int)w, (int)h};
    }
    driver_sdl_present(d, splash.target, fit);
}

// The window belongs to OpenGL from power on, so a picture's GL texture is
// copied into it there: pictures the software renderer presented on the
// same window do not reliably stay on screen.
void driver_sdl_present(DriverSdl* d, const DriverSurface& picture, const SDL_Rect& fit) {
    int ww, wh;
    SDL_GetWindowSize(d->window(), &ww, &wh);
    SDL_GL_MakeCurrent(d->window(), d->context());
    glViewport(0, 0, ww, wh);
    glClearColor(SPLASH_GREY / 255.0f, SPLASH_GREY / 255.0f, SPLASH_GREY / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    GLuint frame = 0;
    glGenFramebuffers(1, &frame);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture.glTexture, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The texture's first row is the picture's top; the window's is its bottom.
    glBlitFramebuffer(0, 0, picture.width, picture.height, fit.x, wh - fit.y, fit.x + fit.w, wh - fit.y - fit.h,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &frame);
    SDL_GL_SwapWindow(d->window());
}

static void release_splash(DriverSdl* d, SplashPicture& splash) {
    d->destroySurface(splash.target);
    if (splash.texture) SDL_DestroyTexture(splash.texture);
    if (splash.picture) SDL_FreeSurface(splash.picture);
    if (splash.image) image_destroy(splash.image);
    splash = SplashPicture{};
}

// Waits for the boot program. A window that was not on screen yet when the
// logo was first presented, or that was covered meanwhile, shows the logo
// again when it is exposed; every other event stays queued for the frame
// loop.
static void wait_for_boot(DriverSdl* d, const SplashPicture& splash) {
    while (!d->interpreting().tryWait()) {
        SDL_PumpEvents();
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) > 0)
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) present_splash(d, splash);
        SDL_Delay(10);
    }
}

void DriverSdlLife::showLogo(DriverSdl* d, const unsigned char* bytes, unsigned size) {
    SplashPicture splash;
    if (make_splash(d, bytes, size, splash)) present_splash(d, splash);
    release_splash(d, splash);
}

void DriverSdlLife::takePluginBlock(DriverSdl* d) {
    LMPAPI_Internal* block = host_services().pluginBlock(d->interpreter_);
    if (!block) return;
    if (block->canvasWidth > d->canvasWidth_ && block->canvasHeight > d->canvasHeight_) {
        d->canvasWidth_ = block->canvasWidth;
        d->canvasHeight_ = block->canvasHeight;
        d->updateHook_ = reinterpret_cast<decltype(d->updateHook_)>(block->updateHook);
    }
    if (block->title) SDL_SetWindowTitle(d->window_, block->title);
}

// The boot logo stays made until the plugin block's logo replaces it, or it
// is shown once more in its place.
void DriverSdlLife::splash(DriverSdl* d) {
    SplashPicture boot;
    bool made = make_splash(d, SPLASH_LOGO, SPLASH_LOGO_SIZE, boot);
    if (made) present_splash(d, boot);
    wait_for_boot(d, boot);
    takePluginBlock(d);
    for (Driven* layer : d->drivens_) layer->open(d, d->config_, d->window_, d->context_);
    d->plugins_ = host_services().createEditorPlugins();
    if (d->plugins_ && !d->slot_ && d->openInterpreter_) {
        d->openInterpreter_(&d->slot_);
        host_services().plugEditor(d, d->slot_, d->plugins_);
    }
    LMPAPI_Internal* block = host_services().pluginBlock(d->interpreter_);
    bool own = block && block->logo && block->logoSize;
    if (made && !own) present_splash(d, boot);
    release_splash(d, boot);
    if (own) showLogo(d, block->logo, block->logoSize);
    for (int i = 0; i < DRIVER_BATCH_COUNT; ++i) d->addSurface(d->canvasWidth_, d->canvasHeight_);
}

void DriverSdlLife::terminate(DriverSdl* d) {
    lmp_debug_set_quitted(d->interpreter_, true);
    for (Driven* layer : d->drivens_) layer->onQuit(d);
    d->interpreting_.wait();
}

void DriverSdlLife::releaseGraphics(DriverSdl* d, bool threaded) {
    if (d->context_) SDL_GL_DeleteContext(d->context_);
    d->context_ = d->target_ = nullptr;
    driver_sdl_forget_renderer_texels(d->renderer_);
    if (d->renderer_) SDL_DestroyRenderer(d->renderer_);
    d->renderer_ = nullptr;
    if (d->window_) SDL_DestroyWindow(d->window_);
    d->window_ = nullptr;
    if (threaded && d->thread_.joinable()) d->thread_.detach();
    shader_close(d->effects_);
    d->effects_ = nullptr;
}

void DriverSdlLife::powerOff(DriverSdl* d, bool threaded) {
    if (d->plugins_) {
        if (d->slot_ && d->closeInterpreter_) d->closeInterpreter_(&d->slot_);
        host_services().destroyEditorPlugins(d->plugins_);
        d->plugins_ = nullptr;
    }
    for (Driven* layer : d->drivens_) layer->close(d);
    d->clearDrivens();
    d->unlock();
    for (DriverSurface& surface : d->surfaces_) d->destroySurface(surface);
    d->surfaces_.clear();
    d->clearRenderables();
    d->lockPalette();
    d->clearPalette();
    d->unlockPalette();
    d->clearTiles();
    d->usingFont();
    d->forgetTextTextures();
    d->closeJoysticks();
    releaseGraphics(d, threaded);
    // Debian's SDL2_gfx keeps no shared polygon buffer to purge.
    DriverManager* manager = DriverManager::instance();
    if (manager) manager->setMain(nullptr);
    if (manager && threaded) manager->driving().notify();
}

void driver_sdl_power_on(Driver* driver, bool threaded) {
    DriverSdlLife::powerOn(static_cast<DriverSdl*>(driver), threaded);
}

void driver_sdl_splash(Driver* driver) { DriverSdlLife::splash(static_cast<DriverSdl*>(driver)); }

void driver_sdl_terminate(Driver* driver) { DriverSdlLife::terminate(static_cast<DriverSdl*>(driver)); }

void driver_sdl_power_off(Driver* driver, bool threaded) {
    DriverSdlLife::powerOff(static_cast<DriverSdl*>(driver), threaded);
}

static void live(DriverSdl* driver, bool threaded) {
    driver_sdl_power_on(driver, threaded);
    driver_sdl_splash(driver);
    driver_sdl_step(driver);
    driver_sdl_terminate(driver);
    driver_sdl_power_off(driver, threaded);
}

void* DriverSdl::open() {
    if (!threaded_ || window_) return nullptr;
    thread_ = std::thread(live, this, true);
    return &thread_;
}

void DriverSdl::run() { live(this, false); }
