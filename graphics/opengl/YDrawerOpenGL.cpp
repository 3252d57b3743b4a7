/*
 * Draws the drawer's primitives with the fixed-function OpenGL pipeline in immediate mode. Setup
 * reads the texture limits into file-wide settings, starts GLEW and, where it can, creates a
 * framebuffer object with a texture. BeginPaint binds that framebuffer (or leaves the window
 * bound), sets a top-down pixel projection and the common state, and EndPaint copies the texture
 * to the window. In between, each drawing call sets the scissor only when the clip changed, then
 * the colour and blend function, and emits vertices; bitmaps and masks become quads textured
 * through YOpenGLTexture::Get, tiled when larger than the texture limit. LineTo keeps one line
 * strip open until EndLineTo, so other drawing calls belong after EndLineTo.
 */
#include "graphics/opengl/YDrawerOpenGL.h"

#include "graphics/opengl/YOpenGLFunctions.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/core/YGuarded.h"
#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/fonts/YFont.h"
#include "graphics/fonts/YTextLineIterator.h"
#include "graphics/opengl/YOpenGLTexture.h"

namespace
{

// Shared by every drawer; INT_MAX until Setup reads GL_MAX_TEXTURE_SIZE, and the tile size in
// DrawBitmap and DrawRepeated.
int MaximumTextureSize = INT_MAX;
// Turned off by Setup for limits of 2048 or less; when off, PrepareFrameBuffer rounds the
// framebuffer texture up to powers of two.
bool NonPowerOfTwoTextures = true;

} // namespace

// What blending cannot express is drawn as alpha blending. Smoothed lines and points carry their
// coverage in the source alpha: only the blend functions that weigh by it keep them smooth, the
// others would paint every touched pixel in full and make a thin line three pixels thick.
void YDrawerOpenGL::SetBlend(YColorOp op)
{
    // Add also weighs by source alpha (GL_SRC_ALPHA, GL_ONE), so it keeps smoothing.
    const bool weighsByAlpha =
        op != YColorOp::Modulate && op != YColorOp::Copy && op != YColorOp::Invert && op != YColorOp::Subtract;
    if (weighsByAlpha)
    {
        YOpenGL().glEnable(GL_LINE_SMOOTH);
        YOpenGL().glEnable(GL_POINT_SMOOTH);
    }
    else
    {
        YOpenGL().glDisable(GL_LINE_SMOOTH);
        YOpenGL().glDisable(GL_POINT_SMOOTH);
    }
    // Modulate multiplies the destination by the source colour; Copy replaces it; Invert gives
    // source times one minus destination, which inverts with a white source; Subtract multiplies
    // the destination by one minus the source colour. Every other operation gets alpha blending.
    switch (op)
    {
        case YColorOp::Modulate: YOpenGL().glBlendFunc(GL_ZERO, GL_SRC_COLOR); break;
        case YColorOp::Copy: YOpenGL().glBlendFunc(GL_ONE, GL_ZERO); break;
        case YColorOp::Invert: YOpenGL().glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO); break;
        case YColorOp::Add: YOpenGL().glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
        case YColorOp::Subtract: YOpenGL().glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR); break;
        default: YOpenGL().glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
    }
}

void YDrawerOpenGL::SetColor(const YColor& color)
{
    // With GL_MODULATE from BeginPaint, this colour also tints every textured quad and scales its
    // alpha, so texture draws set it first.
    YOpenGL().glColor4ub(color.R, color.G, color.B, color.A);
}

namespace
{

void DiscardErrors()
{
    // Each glGetError call returns and clears one error; the bound of 16 ends the loop even if
    // errors keep coming, so later glGetError checks see mainly their own errors.
    for (int i = 0; i < 16 && YOpenGL().glGetError() != GL_NO_ERROR; ++i)
    {
    }
}

} // namespace

int YDrawerOpenGL::GetMaximumTextureSize()
{
    return MaximumTextureSize;
}

void YDrawerOpenGL::SetMaximumTextureSize(int size)
{
    // At least 1, as the tile loops step by this size and would not advance on 0.
    MaximumTextureSize = std::max(1, size);
}

bool YDrawerOpenGL::GetNonPowerOfTwoTextures()
{
    return NonPowerOfTwoTextures;
}

void YDrawerOpenGL::SetNonPowerOfTwoTextures(bool allowed)
{
    NonPowerOfTwoTextures = allowed;
}

// Smallest power of two at or above value, counting from 4 and stopping at 2^30; values below 3
// come back unchanged. 600 gives 1024, 1024 stays 1024, 3 gives 4.
int YDrawerOpenGL::NextPowerOfTwo(int value)
{
    if (value < 3)
        return value;
    int power = 4;
    while (power < value && power < (1 << 30))
        power <<= 1;
    return power;
}

YDrawerOpenGL::YDrawerOpenGL() = default;

YDrawerOpenGL::~YDrawerOpenGL()
{
    Reset();
}

// Makes no GL call; with FrameBuffer at 0, PrepareFrameBuffer returns false until Setup creates a
// framebuffer again.
void YDrawerOpenGL::Reset()
{
    DrawableWidth = 0;
    DrawableHeight = 0;
    FrameBuffer = 0;
    FrameBufferTexture = 0;
    FrameBufferTextureSize = YPoint();
    // Only the vertex count is reset; no glEnd is issued here.
    OpenStripVertices = 0;
}

bool YDrawerOpenGL::Setup(bool wantFrameBuffer)
{
    GLint largest = 0;
    YOpenGL().glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // Only a positive limit is used; a limit of 2048 or less turns non-power-of-two textures off.
    if (largest > 0)
    {
        SetMaximumTextureSize(largest);
        if (largest <= 2048)
            SetNonPowerOfTwoTextures(false);
    }
    // Every function GLEW knows, also where the driver names too few extensions.
    *static_cast<GLboolean*>(YFindGLEWVariable("glewExperimental")) = GL_TRUE;
    // Only a GLEW failure makes Setup fail; every framebuffer failure below returns true, and
    // painting then goes straight to the window.
    if (YGLEW().glewInit() != GLEW_OK)
        return false;
    // Clears errors from the probing and glewInit, so the glGetError checks below see only the
    // framebuffer calls.
    DiscardErrors();
    FullRepaint = true;
    // A framebuffer is tried only when asked for, when the extension exists and when the texture
    // limit is above 4096.
    if (!wantFrameBuffer || !GLEW_ARB_framebuffer_object || largest <= 4096)
        return true;
    GLuint frameBuffer = 0;
    // These framebuffer entry points come from GLEW, so they are reached only after glewInit
    // succeeded.
    glGenFramebuffers(1, &frameBuffer);
    if (YOpenGL().glGetError() != GL_NO_ERROR)
        return true;
    FrameBuffer = frameBuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, FrameBuffer);
    GLuint texture = 0;
    YOpenGL().glGenTextures(1, &texture);
    if (YOpenGL().glGetError() != GL_NO_ERROR)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &frameBuffer);
        FrameBuffer = 0;
        return true;
    }
    // Nearest filtering, as EndPaint draws the texture 1:1 and each window pixel takes exactly its
    // texel.
    FrameBufferTexture = texture;
    FrameBufferTextureSize = YPoint();
    YOpenGL().glBindTexture(GL_TEXTURE_2D, texture);
    YOpenGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    YOpenGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    YOpenGL().glBindTexture(GL_TEXTURE_2D, 0);
    // Sizes the texture for the current drawable and may drop the framebuffer again; FullRepaint
    // is true when no framebuffer is in use.
    FullRepaint = !PrepareFrameBuffer();
    // On success PrepareFrameBuffer leaves the framebuffer bound; it stays unbound until
    // BeginPaint.
    if (FrameBuffer != 0)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

bool YDrawerOpenGL::PrepareFrameBuffer()
{
    if (FrameBuffer == 0)
        return false;
    glBindFramebuffer(GL_FRAMEBUFFER, FrameBuffer);
    // Exact drawable size when allowed, else powers of two of at least 64: 800 x 600 becomes 1024
    // x 1024, 30 x 20 becomes 64 x 64.
    const YPoint wanted = NonPowerOfTwoTextures ? YPoint(DrawableWidth, DrawableHeight)
                                                : YPoint(std::max(64, NextPowerOfTwo(DrawableWidth)),
                                                         std::max(64, NextPowerOfTwo(DrawableHeight)));
    // At an unchanged size the texture and its contents are kept, and the framebuffer stays bound.
    if (wanted == FrameBufferTextureSize)
        return true;
    YOpenGL().glBindTexture(GL_TEXTURE_2D, FrameBufferTexture);
    // Reallocates the texture without data; GL_RGB has no alpha channel.
    YOpenGL().glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, wanted.x, wanted.y, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    YOpenGL().glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, FrameBufferTexture, 0);
    const GLenum buffers[1] = {GL_COLOR_ATTACHMENT0};
    glDrawBuffers(1, buffers);
    // On success the framebuffer stays bound for the paint.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
    {
        FrameBufferTextureSize = wanted;
        return true;
    }
    // Dropped until the window sets it up again; the paint goes straight to the window.
    FrameBuffer = 0;
    FrameBufferTextureSize = YPoint();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
}

void YDrawerOpenGL::BeginPaint(const YPoint& size)
{
    // Stored first, as PrepareFrameBuffer, the clip and the scissor conversion read it.
    DrawableWidth = size.x;
    DrawableHeight = size.y;
    DiscardErrors();
    // Binds the framebuffer and resizes its texture if the drawable size changed; FullRepaint is
    // true whenever this paint goes straight to the window.
    FullRepaint = !PrepareFrameBuffer();
    // The clip starts as the whole drawable and is marked dirty, so glScissor runs even if the
    // last paint left the same rectangle.
    Clip = YRectT<int>(0, 0, DrawableWidth - 1, DrawableHeight - 1);
    ScissorDirty = true;
    ApplyScissor();
    YOpenGL().glViewport(0, 0, DrawableWidth, DrawableHeight);
    YOpenGL().glMatrixMode(GL_PROJECTION);
    YOpenGL().glLoadIdentity();
    // Top 0 and bottom DrawableHeight make y grow downwards, one unit per pixel.
    YOpenGL().glOrtho(0, DrawableWidth, DrawableHeight, 0, 0, 1);
    YOpenGL().glMatrixMode(GL_MODELVIEW);
    YOpenGL().glLoadIdentity();
    // Integer coordinates are pixel centres.
    YOpenGL().glTranslatef(0.5f, 0.5f, 0);
    // State every drawing call relies on: no depth or stencil test, scissor and blending on, point
    // and line smoothing on (SetBlend may turn it off), textures modulated by the current colour,
    // and vertex arrays without a colour array.
    YOpenGL().glDisable(GL_DEPTH_TEST);
    YOpenGL().glDisable(GL_STENCIL_TEST);
    YOpenGL().glEnable(GL_SCISSOR_TEST);
    YOpenGL().glEnable(GL_BLEND);
    YOpenGL().glEnable(GL_POINT_SMOOTH);
    YOpenGL().glEnable(GL_LINE_SMOOTH);
    YOpenGL().glDisable(GL_POLYGON_SMOOTH);
    YOpenGL().glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    YOpenGL().glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    YOpenGL().glEnable(GL_TEXTURE_2D);
    YOpenGL().glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    YOpenGL().glEnableClientState(GL_VERTEX_ARRAY);
    YOpenGL().glDisableClientState(GL_COLOR_ARRAY);
    // Clears errors left by the state changes above.
    DiscardErrors();
}

void YDrawerOpenGL::EndPaint()
{
    // Only with a framebuffer: the default framebuffer is bound again and the texture is drawn
    // over the whole window.
    if (FrameBuffer != 0)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Clip = YRectT<int>(0, 0, DrawableWidth - 1, DrawableHeight - 1);
        ScissorDirty = true;
        ApplyScissor();
        YOpenGL().glMatrixMode(GL_MODELVIEW);
        // Drops the half-pixel translation, so the quad's corners land on pixel edges.
        YOpenGL().glLoadIdentity();
        // Copy blending, no scissor and a white colour put the texels on the window unchanged;
        // BeginPaint turns scissor and blending on again.
        YOpenGL().glBlendFunc(GL_ONE, GL_ZERO);
        YOpenGL().glDisable(GL_SCISSOR_TEST);
        YOpenGL().glDisable(GL_BLEND);
        YOpenGL().glColor4ub(255, 255, 255, 255);
        YOpenGL().glBindTexture(GL_TEXTURE_2D, FrameBufferTexture);
        // OpenGL keeps the rows bottom-up: the texture is read flipped.
        const float w = float(DrawableWidth);
        const float h = float(DrawableHeight);
        // Share of the texture the drawable fills, below 1 when padded: 800 of 1024 gives 0.78125.
        const float u = w / float(std::max(1, FrameBufferTextureSize.x));
        const float v = h / float(std::max(1, FrameBufferTextureSize.y));
        YOpenGL().glBegin(GL_QUADS);
        // The window's top edge takes texture row v and its bottom edge row 0.
        YOpenGL().glTexCoord2f(0, v);
        YOpenGL().glVertex2f(0, 0);
        YOpenGL().glTexCoord2f(u, v);
        YOpenGL().glVertex2f(w, 0);
        YOpenGL().glTexCoord2f(u, 0);
        YOpenGL().glVertex2f(w, h);
        YOpenGL().glTexCoord2f(0, 0);
        YOpenGL().glVertex2f(0, h);
        YOpenGL().glEnd();
        YOpenGL().glBindTexture(GL_TEXTURE_2D, 0);
    }
    YOpenGL().glFlush();
}

// Sizes the bitmap to the drawable and reads every pixel as RGBA bytes from the bound framebuffer,
// which during a paint is the framebuffer texture. Rows arrive bottom-up and are flipped, and
// alpha is set to 255 as the picture may have none. A palette bitmap is sized but not read. With a
// framebuffer, the default one is bound afterwards.
void YDrawerOpenGL::GetScreenShot(YBitmap& bitmap)
{
    YGuarded("YDrawerOpenGL::GetScreenShot",
             [&]
             {
                 bitmap.SetSize(YPoint(DrawableWidth, DrawableHeight));
                 if (bitmap.IsEmpty() || bitmap.IsPaletteMode())
                     return;
                 // Byte packing, so the rows are read without padding.
                 YOpenGL().glPixelStorei(GL_PACK_ALIGNMENT, 1);
                 YOpenGL().glReadPixels(0, 0, DrawableWidth, DrawableHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                                        bitmap.GetPixels());
                 if (FrameBuffer != 0)
                     glBindFramebuffer(GL_FRAMEBUFFER, 0);
                 bitmap.SetAlpha(255);
                 bitmap.FlipVertical();
             });
}

void YDrawerOpenGL::SetClipRectangle(const YRectT<int>& rect)
{
    // An unchanged clip leaves the flag clear and saves a glScissor call.
    if (rect == Clip)
        return;
    Clip = rect;
    ScissorDirty = true;
}

void YDrawerOpenGL::ApplyScissor()
{
    if (!ScissorDirty)
        return;
    ScissorDirty = false;
    // GL counts scissor rows from the bottom: with height 600 and clip rows 10 to 19 the box
    // starts at row 600 - 19 - 1 = 580 and is 10 high. An empty clip gives a size of 0, never a
    // negative one, which GL would reject.
    YOpenGL().glScissor(Clip.x1, DrawableHeight - Clip.y2 - 1, std::max(0, Clip.x2 - Clip.x1 + 1),
                        std::max(0, Clip.y2 - Clip.y1 + 1));
}

// Scissor, colour and blend for an untextured primitive, all set before glBegin, where GL allows
// these calls.
void YDrawerOpenGL::Prepare(const YColor& color, YColorOp op)
{
    ApplyScissor();
    SetColor(color);
    SetBlend(op);
}

void YDrawerOpenGL::PaintGLTexture(const YRectT<int>& dest, const YRectT<int>& source, YOpenGLTexture* texture,
                                   YColorOp op)
{
    // A texture that could not be made draws nothing.
    if (texture == nullptr)
        return;
    // The quad runs from the outer edges of the first and last pixels of dest, as integer
    // coordinates are pixel centres.
    YGuarded("YDrawerOpenGL::PaintGLTexture", [&]
             { PaintTexturedQuad(dest.x1 - 0.5, dest.y1 - 0.5, dest.x2 + 0.5, dest.y2 + 0.5, source, *texture, op); });
}

// Source pixel x maps to texture coordinate x * scale / image width; the far corners use x2 + 1
// and y2 + 1 so the last pixels are covered in full. No colour is set here, so callers set it,
// alpha included, before.
void YDrawerOpenGL::PaintTexturedQuad(double x1, double y1, double x2, double y2, const YRectT<int>& source,
                                      YOpenGLTexture& texture, YColorOp op)
{
    ApplyScissor();
    SetBlend(op);
    const YPoint image = texture.GetImageSize();
    const auto u = [&](int x) { return float(x * texture.GetScaleX() / image.x); };
    const auto v = [&](int y) { return float(y * texture.GetScaleY() / image.y); };
    YOpenGL().glBindTexture(GL_TEXTURE_2D, texture.GetName());
    YOpenGL().glBegin(GL_QUADS);
    YOpenGL().glTexCoord2f(u(source.x1), v(source.y1));
    YOpenGL().glVertex2d(x1, y1);
    YOpenGL().glTexCoord2f(u(source.x2 + 1), v(source.y1));
    YOpenGL().glVertex2d(x2, y1);
    YOpenGL().glTexCoord2f(u(source.x2 + 1), v(source.y2 + 1));
    YOpenGL().glVertex2d(x2, y2);
    YOpenGL().glTexCoord2f(u(source.x1), v(source.y2 + 1));
    YOpenGL().glVertex2d(x1, y2);
    YOpenGL().glEnd();
    YOpenGL().glBindTexture(GL_TEXTURE_2D, 0);
}

void YDrawerOpenGL::DrawBitmap(const YRectT<int>& dest, const YBitmap& bitmap, const YRectT<int>& source, uint8_t alpha,
                               YColorOp op)
{
    if (dest.IsEmpty() || source.IsEmpty())
        return;
    // White with the given alpha, so under GL_MODULATE the bitmap keeps its colours and its alpha
    // is scaled by alpha / 255.
    YOpenGL().glColor4ub(255, 255, 255, alpha);
    const int largest = MaximumTextureSize;
    // Within the texture limit the whole source is one texture and one quad.
    if (source.GetWidth() <= largest && source.GetHeight() <= largest)
    {
        YRectT<int> part = source;
        PaintGLTexture(dest, part, YOpenGLTexture::Get(&bitmap, part, false), op);
        return;
    }
    // Tiles of at most the largest texture, each onto its share of dest.
    const double scaleX = double(dest.GetWidth()) / source.GetWidth();
    const double scaleY = double(dest.GetHeight()) / source.GetHeight();
    for (int ty = source.y1; ty <= source.y2; ty += largest)
        for (int tx = source.x1; tx <= source.x2; tx += largest)
        {
            const YRectT<int> tile(tx, ty, std::min(source.x2, tx + largest - 1),
                                   std::min(source.y2, ty + largest - 1));
            YRectT<int> part = tile;
            YOpenGLTexture* texture = YOpenGLTexture::Get(&bitmap, part, false);
            // A tile with no texture leaves its part of dest unpainted while the other tiles are
            // still drawn.
            if (texture == nullptr)
                continue;
            const double x1 = dest.x1 - 0.5 + (tile.x1 - source.x1) * scaleX;
            const double y1 = dest.y1 - 0.5 + (tile.y1 - source.y1) * scaleY;
            const double x2 = dest.x1 - 0.5 + (tile.x2 + 1 - source.x1) * scaleX;
            const double y2 = dest.y1 - 0.5 + (tile.y2 + 1 - source.y1) * scaleY;
            PaintTexturedQuad(x1, y1, x2, y2, part, *texture, op);
        }
}

// Cells of cellWidth by cellHeight laid from the top left of dest, each showing the whole source
// scaled to the cell.
void YDrawerOpenGL::DrawRepeated(const YRectT<int>& dest, const YBitmap& bitmap, const YRectT<int>& source,
                                 double cellWidth, double cellHeight, uint8_t alpha, YColorOp op)
{
    // Each cell shows the whole source; the cells at the right and bottom edges show the part
    // of it that fits.
    const double scaleX = cellWidth / source.GetWidth();
    const double scaleY = cellHeight / source.GetHeight();
    for (double top = 0; top < dest.GetHeight(); top += cellHeight)
        for (double left = 0; left < dest.GetWidth(); left += cellWidth)
        {
            // Source columns (rows) that fit in what is left of dest, rounded: a dest 100 wide
            // with 40-wide cells at scale 1 gives cells of 40, 40 and 20 columns.
            const int columns = std::min(source.GetWidth(), int(std::lround((dest.GetWidth() - left) / scaleX)));
            const int rows = std::min(source.GetHeight(), int(std::lround((dest.GetHeight() - top) / scaleY)));
            if (columns <= 0 || rows <= 0)
                continue;
            const int largest = MaximumTextureSize;
            // Inside a cell the shown source part is split again into tiles of at most the texture
            // limit.
            for (int ty = 0; ty < rows; ty += largest)
                for (int tx = 0; tx < columns; tx += largest)
                {
                    const YRectT<int> tile(source.x1 + tx, source.y1 + ty,
                                           source.x1 + std::min(columns, tx + largest) - 1,
                                           source.y1 + std::min(rows, ty + largest) - 1);
                    YRectT<int> part = tile;
                    YOpenGLTexture* texture = YOpenGLTexture::Get(&bitmap, part, false);
                    if (texture == nullptr)
                        continue;
                    // The colour is set before each quad, as PaintTexturedQuad does not set it.
                    YOpenGL().glColor4ub(255, 255, 255, alpha);
                    const double x1 = dest.x1 - 0.5 + left + tx * scaleX;
                    const double y1 = dest.y1 - 0.5 + top + ty * scaleY;
                    PaintTexturedQuad(x1, y1, x1 + tile.GetWidth() * scaleX, y1 + tile.GetHeight() * scaleY, part,
                                      *texture, op);
                }
        }
}

// cells gives the texture coordinates in source pixels from 0; when larger than the source they
// reach past the image's edge, and the texture is requested from Get with true.
void YDrawerOpenGL::PaintPattern(const YRectT<int>& dest, const YBitmap* bitmap, YRectT<int> source,
                                 const YRectT<int>& cells, uint8_t alpha, YColorOp op)
{
    YOpenGL().glColor4ub(255, 255, 255, alpha);
    PaintGLTexture(dest, cells, YOpenGLTexture::Get(bitmap, source, true), op);
}

void YDrawerOpenGL::PatBlt(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha, YColorOp op)
{
    if (bitmap == nullptr || bitmap->IsEmpty() || dest.IsEmpty() || source.IsEmpty())
        return;
    YGuarded("YDrawerOpenGL::PatBlt",
             [&]
             {
                 // A source too large for one texture is drawn cell by cell at scale 1; otherwise
                 // one quad takes texture coordinates spanning the size of dest.
                 if (source.GetWidth() > MaximumTextureSize || source.GetHeight() > MaximumTextureSize)
                     DrawRepeated(dest, *bitmap, source, source.GetWidth(), source.GetHeight(), alpha, op);
                 else
                     PaintPattern(dest, bitmap, source, YRectT<int>(0, 0, dest.x2 - dest.x1, dest.y2 - dest.y1), alpha,
                                  op);
             });
}

void YDrawerOpenGL::BitBlt(YRectT<int> dest, const YBitmap* bitmap, YPoint source, uint8_t alpha, YColorOp op)
{
    if (bitmap == nullptr || bitmap->IsEmpty())
        return;
    YGuarded("YDrawerOpenGL::BitBlt",
             [&]
             {
                 // Clips dest to the bitmap pixels from source onward: a bitmap 100 wide, source.x
                 // 90 and dest.x1 10 give dest.x2 at most 19, ten pixels. part has the same size,
                 // so the copy is 1:1.
                 dest.x2 = std::min(dest.x2, dest.x1 + bitmap->GetWidth() - source.x - 1);
                 dest.y2 = std::min(dest.y2, dest.y1 + bitmap->GetHeight() - source.y - 1);
                 const YRectT<int> part(source.x, source.y, source.x + dest.x2 - dest.x1, source.y + dest.y2 - dest.y1);
                 DrawBitmap(dest, *bitmap, part, alpha, op);
             });
}

void YDrawerOpenGL::AlphaMask(YRectT<int> dest, const YAlphaMask* mask, YPoint source, const YColor& color, YColorOp op)
{
    if (mask == nullptr || mask->IsEmpty())
        return;
    // Nothing is drawn when dest misses the clip; the test runs before a texture is made for the
    // mask.
    if (std::min(Clip.x2, dest.x2) < std::max(Clip.x1, dest.x1) ||
        std::min(Clip.y2, dest.y2) < std::max(Clip.y1, dest.y1))
        return;
    const YColor local = color;
    YGuarded("YDrawerOpenGL::AlphaMask",
             [&]
             {
                 dest.x2 = std::min(dest.x2, dest.x1 + mask->GetWidth() - source.x - 1);
                 dest.y2 = std::min(dest.y2, dest.y1 + mask->GetHeight() - source.y - 1);
                 if (dest.IsEmpty())
                     return;
                 const YRectT<int> part(source.x, source.y, source.x + dest.x2 - dest.x1, source.y + dest.y2 - dest.y1);
                 YOpenGLTexture* texture = YOpenGLTexture::Get(mask);
                 // Under GL_MODULATE this colour tints the mask's texture.
                 SetColor(local);
                 PaintGLTexture(dest, part, texture, op);
             });
}

void YDrawerOpenGL::StretchBlt(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha, YColorOp op)
{
    if (bitmap == nullptr || bitmap->IsEmpty())
        return;
    // Tiling of sources above the texture limit happens in DrawBitmap.
    YGuarded("YDrawerOpenGL::StretchBlt", [&] { DrawBitmap(dest, *bitmap, source, alpha, op); });
}

void YDrawerOpenGL::StretchBltH(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha, YColorOp op)
{
    if (bitmap == nullptr || bitmap->IsEmpty() || dest.IsEmpty() || source.IsEmpty())
        return;
    YGuarded("YDrawerOpenGL::StretchBltH",
             [&]
             {
                 // Stretched across, repeated down: a large source goes through DrawRepeated with
                 // cells as wide as dest and as high as the source; otherwise the texture
                 // coordinates span the source's width once and dest's height in rows.
                 if (source.GetWidth() > MaximumTextureSize || source.GetHeight() > MaximumTextureSize)
                     DrawRepeated(dest, *bitmap, source, dest.GetWidth(), source.GetHeight(), alpha, op);
                 else
                     PaintPattern(dest, bitmap, source, YRectT<int>(0, 0, source.x2 - source.x1, dest.y2 - dest.y1),
                                  alpha, op);
             });
}

void YDrawerOpenGL::StretchBltV(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha, YColorOp op)
{
    if (bitmap == nullptr || bitmap->IsEmpty() || dest.IsEmpty() || source.IsEmpty())
        return;
    YGuarded("YDrawerOpenGL::StretchBltV",
             [&]
             {
                 // Transposed from StretchBltH: cells as wide as the source and as high as dest,
                 // and texture coordinates spanning the source's height once.
                 if (source.GetWidth() > MaximumTextureSize || source.GetHeight() > MaximumTextureSize)
                     DrawRepeated(dest, *bitmap, source, source.GetWidth(), dest.GetHeight(), alpha, op);
                 else
                     PaintPattern(dest, bitmap, source, YRectT<int>(0, 0, dest.x2 - dest.x1, source.y2 - source.y1),
                                  alpha, op);
             });
}

void YDrawerOpenGL::DrawAlignedText(const YFont* font, YRectT<int> box, const YString& text, uint8_t flags,
                                    const YColor& color, YColorOp op)
{
    if (font == nullptr)
        return;
    const YColor local = color;
    YGuarded("YDrawerOpenGL::AlignedTextOut",
             [&]
             {
                 // The iterator places each line inside box by flags; the pen x, y then walks the
                 // line character by character.
                 YStringCursor cursor(text, font);
                 YTextLineIterator lines;
                 lines.Start(box, cursor, flags);
                 const int fontAscent = font->GetAscent();
                 while (lines.CurrentLine < lines.GetLineCount())
                 {
                     int x = lines.X;
                     int y = lines.Y;
                     while (lines.HasCharacters())
                     {
                         const uint32_t code = lines.NextCharacter();
                         // Control codes other than tab draw nothing and do not move the pen.
                         if (code < 32 && code != 9)
                             continue;
                         const YGlyph* glyph = font->GetGlyph(code);
                         const int left = x + glyph->LeftBearing;
                         // LineAscent minus the font's ascent moves glyphs down on lines with a
                         // larger ascent, so one line keeps a common baseline.
                         const int top = y + glyph->TopOffset + lines.LineAscent - fontAscent;
                         x += glyph->AdvanceX + lines.ExtraPerCharacter;
                         // Justification space goes only to codes of 32 and below, which after the
                         // filter above are space and tab.
                         if (code <= 32)
                             x += lines.TakeJustificationShare();
                         y += glyph->AdvanceY;
                         // Glyphs without a mask only move the pen.
                         if (const YAlphaMask* mask = glyph->Mask.get(); mask != nullptr && !mask->IsEmpty())
                             AlphaMask(YRectT<int>(left, top, left + mask->GetWidth() - 1, top + mask->GetHeight() - 1),
                                       mask, YPoint(0, 0), local, op);
                     }
                     // A line below the box ends the drawing.
                     if (lines.IsBelowBox())
                         break;
                     lines.NextLine();
                     ++lines.CurrentLine;
                 }
             });
}

void YDrawerOpenGL::ContinueLineStrip(const YPen& pen)
{
    // The first vertex opens the strip. Scissor, blend and width can only be set outside glBegin,
    // so a pen whose width or operation changes mid-strip takes effect only after EndLineTo.
    if (OpenStripVertices == 0)
    {
        ApplyScissor();
        SetColor(pen.Color);
        SetBlend(pen.Operation);
        YOpenGL().glLineWidth(float(pen.Width));
        YOpenGL().glBegin(GL_LINE_STRIP);
    }
    else
    {
        // Only the colour changes between vertices, as GL allows glColor inside glBegin.
        SetColor(pen.Color);
    }
    // Counts vertices, so EndLineTo knows whether a glEnd is owed.
    ++OpenStripVertices;
}

void YDrawerOpenGL::LineTo(const YPoint& point, const YPen& pen)
{
    YGuarded("YDrawerOpenGL::LineTo",
             [&]
             {
                 ContinueLineStrip(pen);
                 // Integer points land on pixel centres through the translation set in BeginPaint.
                 YOpenGL().glVertex2i(point.x, point.y);
             });
}

void YDrawerOpenGL::LineToF(const YPointF& point, const YPen& pen)
{
    YGuarded("YDrawerOpenGL::LineToF",
             [&]
             {
                 ContinueLineStrip(pen);
                 YOpenGL().glVertex2f(float(point.x), float(point.y));
             });
}

void YDrawerOpenGL::EndLineTo()
{
    YGuarded("YDrawerOpenGL::EndLineTo",
             [&]
             {
                 // Without an open strip there is nothing to end; glEnd outside glBegin is a GL
                 // error.
                 if (OpenStripVertices == 0)
                     return;
                 OpenStripVertices = 0;
                 YOpenGL().glEnd();
             });
}

void YDrawerOpenGL::Line(const YPoint& from, const YPoint& to, const YPen& pen)
{
    YGuarded("YDrawerOpenGL::Line",
             [&]
             {
                 Prepare(pen.Color, pen.Operation);
                 YOpenGL().glLineWidth(float(pen.Width));
                 // A separate segment that does not join an open strip; such a strip must be ended
                 // first, as Prepare's calls are not allowed inside glBegin.
                 YOpenGL().glBegin(GL_LINES);
                 YOpenGL().glVertex2i(from.x, from.y);
                 YOpenGL().glVertex2i(to.x, to.y);
                 YOpenGL().glEnd();
             });
}

void YDrawerOpenGL::LineF(const YPointF& from, const YPointF& to, const YPen& pen)
{
    YGuarded("YDrawerOpenGL::LineF",
             [&]
             {
                 Prepare(pen.Color, pen.Operation);
                 YOpenGL().glLineWidth(float(pen.Width));
                 YOpenGL().glBegin(GL_LINES);
                 YOpenGL().glVertex2f(float(from.x), float(from.y));
                 YOpenGL().glVertex2f(float(to.x), float(to.y));
                 YOpenGL().glEnd();
             });
}

void YDrawerOpenGL::Rectangle(YRectT<int> rect, const YColor& color, YColorOp op)
{
    const YColor local = color;
    YGuarded("YDrawerOpenGL::Rectangle",
             [&]
             {
                 Prepare(local, op);
                 YOpenGL().glLineWidth(1);
                 // Through the centres of the corner pixels at width 1, so the outline covers the
                 // edge pixels of rect.
                 YOpenGL().glBegin(GL_LINE_LOOP);
                 YOpenGL().glVertex2i(rect.x1, rect.y1);
                 YOpenGL().glVertex2i(rect.x2, rect.y1);
                 YOpenGL().glVertex2i(rect.x2, rect.y2);
                 YOpenGL().glVertex2i(rect.x1, rect.y2);
                 YOpenGL().glEnd();
             });
}

void YDrawerOpenGL::FillRectangle(YRectT<int> rect, const YColor& color, YColorOp op)
{
    const YColor local = color;
    YGuarded("YDrawerOpenGL::FillRectangle",
             [&]
             {
                 Prepare(local, op);
                 YOpenGL().glBegin(GL_QUADS);
                 // Corners on the outer pixel edges, so the x2 column and y2 row are filled too.
                 YOpenGL().glVertex2f(rect.x1 - 0.5f, rect.y1 - 0.5f);
                 YOpenGL().glVertex2f(rect.x2 + 0.5f, rect.y1 - 0.5f);
                 YOpenGL().glVertex2f(rect.x2 + 0.5f, rect.y2 + 0.5f);
                 YOpenGL().glVertex2f(rect.x1 - 0.5f, rect.y2 + 0.5f);
                 YOpenGL().glEnd();
             });
}

void YDrawerOpenGL::FillRectangleGradient(YRectT<int> rect, const YColor& from, const YColor& to, int orientation,
                                          YColorOp op)
{
    if (rect.IsEmpty())
        return;
    const YColor first = from;
    const YColor last = to;
    YGuarded("YDrawerOpenGL::FillRectangleGradient",
             [&]
             {
                 ApplyScissor();
                 SetBlend(op);
                 // Orientation 1 runs from first on the left to last on the right, any other value
                 // from top to bottom; GL blends the corner colours over the quad.
                 const bool across = orientation == 1;
                 YOpenGL().glBegin(GL_QUADS);
                 SetColor(first);
                 YOpenGL().glVertex2f(rect.x1 - 0.5f, rect.y1 - 0.5f);
                 SetColor(across ? last : first);
                 YOpenGL().glVertex2f(rect.x2 + 0.5f, rect.y1 - 0.5f);
                 SetColor(last);
                 YOpenGL().glVertex2f(rect.x2 + 0.5f, rect.y2 + 0.5f);
                 SetColor(across ? first : last);
                 YOpenGL().glVertex2f(rect.x1 - 0.5f, rect.y2 + 0.5f);
                 YOpenGL().glEnd();
             });
}

void YDrawerOpenGL::SetPixel(const YPoint& point, const YColor& color)
{
    const YColor local = color;
    YGuarded("YDrawerOpenGL::SetPixel",
             [&]
             {
                 // No blend function is set, so the point uses whatever the previous call left.
                 ApplyScissor();
                 SetColor(local);
                 YOpenGL().glBegin(GL_POINTS);
                 YOpenGL().glVertex2i(point.x, point.y);
                 YOpenGL().glEnd();
             });
}

// Grows the array to at least count and never shrinks it; the pointer holds until the next growth,
// and old contents are not cleared.
YDrawerOpenGL::Vertex* YDrawerOpenGL::VertexSpace(YArray<Vertex>& array, int count)
{
    if (array.GetCount() < count)
        array.SetCount(count);
    return array.GetItems();
}

uint32_t* YDrawerOpenGL::ColorSpace(int count)
{
    // One VertexColors array serves every call, grown the same way as in VertexSpace.
    if (VertexColors.GetCount() < count)
        VertexColors.SetCount(count);
    return VertexColors.GetItems();
}

void YDrawerOpenGL::DrawArrays(uint32_t mode, const Vertex* vertices, int stride, const uint32_t* colors, int count)
{
    // stride counts Vertex items, so 2 draws every second one; the first two floats of each Vertex
    // are its position.
    YOpenGL().glVertexPointer(2, GL_FLOAT, GLsizei(stride * sizeof(Vertex)), vertices);
    if (colors != nullptr)
    {
        // Per-vertex RGBA bytes replace the current colour; the colour array is turned off again
        // after the draw, as BeginPaint leaves it off for the other calls.
        YOpenGL().glEnableClientState(GL_COLOR_ARRAY);
        YOpenGL().glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors);
    }
    YOpenGL().glDrawArrays(mode, 0, count);
    if (colors != nullptr)
        YOpenGL().glDisableClientState(GL_COLOR_ARRAY);
}
