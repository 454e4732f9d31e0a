/*
 * Draws ImGui's lists with a small shader program and two streamed buffers. Init only stores the
 * GLSL version line and starts the shared side; the program, buffers and font texture are made by
 * the first new frame, because the font texture's name is still zero. Rendering saves the GL state
 * it will put back, binds everything through bind_state, uploads and draws one list at a time,
 * then restores. Invalidating deletes the GL objects and zeroes their names, so a later frame
 * builds them again.
 */
#include "imgui_impl_sdl_gl3.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "imgui_impl_sdl_gl.h"
#include "imgui_impl_sdl_platform.h"

namespace {

// The first source string of both shaders, newline included. Init has to fill it before the device
// objects are made.
char glsl_version[32] = "";
// Zero makes the next new frame build all the device objects, not just this texture.
GLuint font_texture = 0;
GLuint program = 0, vertex_shader = 0, fragment_shader = 0;
GLint texture_location = 0, projection_location = 0;
GLint position_location = 0, uv_location = 0, color_location = 0;
GLuint vertex_buffer = 0, index_buffer = 0;

// Has no #version line of its own, because compile puts glsl_version ahead of it. The names
// Position, UV, Color and ProjMtx are looked up by string after linking and must match there.
const char* VERTEX_SHADER =
    "uniform mat4 ProjMtx;\n"
    "in vec2 Position;\n"
    "in vec2 UV;\n"
    "in vec4 Color;\n"
    "out vec2 Frag_UV;\n"
    "out vec4 Frag_Color;\n"
    "void main()\n"
    "{\n"
    "    Frag_UV = UV;\n"
    "    Frag_Color = Color;\n"
    "    gl_Position = ProjMtx * vec4(Position.xy, 0, 1);\n"
    "}\n";

// The texel multiplies the vertex colour, so a white texel with partial alpha, as in a glyph's
// edge, only fades the colour.
const char* FRAGMENT_SHADER =
    "uniform sampler2D Texture;\n"
    "in vec2 Frag_UV;\n"
    "in vec4 Frag_Color;\n"
    "out vec4 Out_Color;\n"
    "void main()\n"
    "{\n"
    "    Out_Color = Frag_Color * texture(Texture, Frag_UV.st);\n"
    "}\n";

GLuint compile(GLenum kind, const char* body) {
    GLuint shader = glCreateShader(kind);
    // GLSL wants #version ahead of other code, so the version line comes first. With null lengths,
    // both strings are read up to their terminator.
    const GLchar* sources[2] = {glsl_version, body};
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    ImGui_ImplSdlGL3_GetShaderError((int)shader);
    return shader;
}

}  // namespace

bool ImGui_ImplSdlGL3_Init(SDL_Window* window, const char* glslVersion) {
    const char* version = glslVersion ? glslVersion : "#version 150";
    // The precision of 30 leaves room for the newline and the terminator in the 32 bytes, so an
    // overlong version is cut but the newline stays. Without that newline the shader body would
    // run into the directive.
    snprintf(glsl_version, sizeof(glsl_version), "%.*s\n", (int)sizeof(glsl_version) - 2, version);
    imgui_gl_init(window);
    return true;
}

// Has to run while the GL and ImGui contexts still exist: the device objects are deleted through
// the first and the atlas's name is cleared through the second.
void ImGui_ImplSdlGL3_Shutdown() {
    imgui_sdl_platform_shutdown();
    ImGui_ImplSdlGL3_InvalidateDeviceObjects();
}

bool ImGui_ImplSdlGL3_NewFrame(Driver*, SDL_Window* window) {
    return imgui_gl_new_frame(window, font_texture, ImGui_ImplSdlGL3_CreateDeviceObjects);
}

bool ImGui_ImplSdlGL3_ProcessEvent(Driver*, SDL_Event* event) { return imgui_sdl_platform_process_event(event); }

bool ImGui_ImplSdlGL3_GetShaderError(int shader) {
    GLint status = 0;
    glGetShaderiv((GLuint)shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE) return true;
    char log[1024];
    GLsizei length = 0;
    // A log longer than the buffer is cut to 1023 characters and still terminated, so it can be
    // printed as a string.
    glGetShaderInfoLog((GLuint)shader, sizeof(log), &length, log);
    fprintf(stderr, "%s\n", log);
    return false;
}

bool ImGui_ImplSdlGL3_CreateFontsTexture() {
    font_texture = imgui_gl_create_font_texture(true);
    return true;
}

bool ImGui_ImplSdlGL3_CreateDeviceObjects() {
    vertex_shader = compile(GL_VERTEX_SHADER, VERTEX_SHADER);
    fragment_shader = compile(GL_FRAGMENT_SHADER, FRAGMENT_SHADER);
    program = glCreateProgram();
    glAttachShader(program, vertex_shader);
    glAttachShader(program, fragment_shader);
    glLinkProgram(program);
    // Locations are assigned by linking, so they are looked up only after glLinkProgram and again
    // whenever the program is rebuilt.
    texture_location = glGetUniformLocation(program, "Texture");
    projection_location = glGetUniformLocation(program, "ProjMtx");
    position_location = glGetAttribLocation(program, "Position");
    uv_location = glGetAttribLocation(program, "UV");
    color_location = glGetAttribLocation(program, "Color");
    glGenBuffers(1, &vertex_buffer);
    glGenBuffers(1, &index_buffer);
    ImGui_ImplSdlGL3_CreateFontsTexture();
    return true;
}

void ImGui_ImplSdlGL3_InvalidateDeviceObjects() {
    if (vertex_buffer) glDeleteBuffers(1, &vertex_buffer);
    if (index_buffer) glDeleteBuffers(1, &index_buffer);
    vertex_buffer = index_buffer = 0;
    // Shaders are detached while the program still exists, since GL only marks an attached shader
    // for deletion and keeps it until it is detached. This is why the program goes last.
    for (GLuint* shader : {&vertex_shader, &fragment_shader}) {
        if (program && *shader) glDetachShader(program, *shader);
        if (*shader) glDeleteShader(*shader);
        *shader = 0;
    }
    if (program) glDeleteProgram(program);
    program = 0;
    imgui_gl_delete_font_texture(font_texture);
}

static void bind_state(ImDrawData* data, int fb_width, int fb_height, GLuint vao) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, fb_width, fb_height);
    float l = data->DisplayPos.x, r = l + data->DisplaySize.x;
    float t = data->DisplayPos.y, b = t + data->DisplaySize.y;
    // Maps display coordinates to clip space with y pointing down. For a 640 by 512 display at the
    // origin, x = 320 gives 320 * 2/640 - 1 = 0, y = 0 gives 1 (the top) and y = 512 gives -1.
    // Each inner array is a column, the order GL expects without transposing.
    const float ortho[4][4] = {
        {2.0f / (r - l), 0.0f, 0.0f, 0.0f},
        {0.0f, 2.0f / (t - b), 0.0f, 0.0f},
        {0.0f, 0.0f, -1.0f, 0.0f},
        {(r + l) / (l - r), (t + b) / (b - t), 0.0f, 1.0f},
    };
    glUseProgram(program);
    // Sampler value 0 means GL_TEXTURE0, the unit made active before this call and the one the
    // command walk binds textures on.
    glUniform1i(texture_location, 0);
    glUniformMatrix4fv(projection_location, 1, GL_FALSE, &ortho[0][0]);
    // The vertex array is bound before the index buffer and attributes because it records both;
    // bound later, it would miss them.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer);
    glEnableVertexAttribArray(position_location);
    glEnableVertexAttribArray(uv_location);
    glEnableVertexAttribArray(color_location);
    // Each attribute pointer captures the buffer bound to GL_ARRAY_BUFFER at this moment, so
    // vertex_buffer must already be bound.
    glVertexAttribPointer(position_location, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          (GLvoid*)offsetof(ImDrawVert, pos));
    glVertexAttribPointer(uv_location, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), (GLvoid*)offsetof(ImDrawVert, uv));
    // GL_TRUE normalises the colour bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(color_location, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          (GLvoid*)offsetof(ImDrawVert, col));
}

static void draw_command(const ImDrawList*, const ImDrawCmd& cmd) {
    // The index position is a byte offset into the bound buffer: IdxOffset 6 with two-byte indices
    // is byte 12. The base vertex adds VtxOffset to each index.
    glDrawElementsBaseVertex(GL_TRIANGLES, (GLsizei)cmd.ElemCount,
                             sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                             (void*)(intptr_t)(cmd.IdxOffset * sizeof(ImDrawIdx)), (GLint)cmd.VtxOffset);
}

static void draw_list(const ImDrawList* list, const ImVec2& origin, const ImVec2& scale, int fb_height) {
    // Both uploads replace the previous list's contents, so each list has to be drawn before the
    // next is uploaded. The buffer names stay the same, which keeps the attribute pointers valid.
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)list->VtxBuffer.Size * sizeof(ImDrawVert), list->VtxBuffer.Data,
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)list->IdxBuffer.Size * sizeof(ImDrawIdx), list->IdxBuffer.Data,
                 GL_STREAM_DRAW);
    imgui_gl_draw_commands(list, origin, scale, fb_height, draw_command);
}

void ImGui_ImplSdlGL3_RenderDrawData(Driver*, ImDrawData* data) {
    ImVec2 scale = data->FramebufferScale;
    int fb_width, fb_height;
    // Returns before any GL state is read or changed when the frame has no area.
    if (!imgui_gl_framebuffer_size(data, fb_width, fb_height)) return;
    GLint last_program, last_texture, last_array_buffer, last_vao, viewport[4], scissor[4];
    glGetIntegerv(GL_CURRENT_PROGRAM, &last_program);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &last_texture);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &last_array_buffer);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &last_vao);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    GLboolean blend = glIsEnabled(GL_BLEND), cull = glIsEnabled(GL_CULL_FACE);
    GLboolean depth = glIsEnabled(GL_DEPTH_TEST), scissored = glIsEnabled(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    // A temporary vertex array takes the attribute and index buffer bindings, leaving the caller's
    // own vertex array unchanged. It is deleted after the last list, and the caller's is bound
    // again.
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    bind_state(data, fb_width, fb_height, vao);
    for (int n = 0; n < data->CmdListsCount; n++) draw_list(data->CmdLists[n], data->DisplayPos, scale, fb_height);
    glDeleteVertexArrays(1, &vao);
    glUseProgram((GLuint)last_program);
    glBindTexture(GL_TEXTURE_2D, (GLuint)last_texture);
    glBindVertexArray((GLuint)last_vao);
    glBindBuffer(GL_ARRAY_BUFFER, (GLuint)last_array_buffer);
    for (auto [cap, on] : {std::pair{GL_BLEND, blend}, std::pair{GL_CULL_FACE, cull}, std::pair{GL_DEPTH_TEST, depth},
                           std::pair{GL_SCISSOR_TEST, scissored}})
        on ? glEnable(cap) : glDisable(cap);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
}
