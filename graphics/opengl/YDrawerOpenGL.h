// YDrawerOpenGL: the drawer back end that paints with fixed-function OpenGL into the current
// context: immediate-mode quads, lines and points, and vertex arrays for the tessellated shapes.
// Bitmaps, alpha masks and glyphs are drawn as textures of the texture cache (YOpenGLTexture);
// a bitmap larger than the largest texture is drawn in tiles. The colour operation becomes a
// blend function; the operations blending cannot express are drawn as alpha blending. When a
// frame-buffer object is set up, a paint goes into it and is copied to the window at its end.
// The window system owns the drawer and makes the view's context current around every paint;
// the OpenGL objects belong to that context. Main thread only.
#pragma once

#include <cstdint>

#include "graphics/drawing/YDrawer.h"

class YOpenGLTexture;

class YDrawerOpenGL : public YDrawer
{
public:
    // One vertex as OpenGL reads it from the work arrays.
    struct Vertex
    {
        float x = 0;
        float y = 0;
    };

    // Process-wide values shared by every OpenGL drawer and the texture cache.
    // The largest texture side; a bitmap above it is drawn in tiles.
    static int GetMaximumTextureSize();
    static void SetMaximumTextureSize(int size);
    // Whether textures and the frame-buffer texture may have any size.
    static bool GetNonPowerOfTwoTextures();
    static void SetNonPowerOfTwoTextures(bool allowed);
    // Values below 3 stay, larger ones round up to a power of two (5 -> 8, 8 -> 8).
    static int NextPowerOfTwo(int value);

    YDrawerOpenGL();
    ~YDrawerOpenGL() override;

    // The set-up when a view gets its context, which must be current: loads the entry points
    // through GLEW, reads the largest texture size (2048 or less forbids non-power-of-two
    // textures) and, when the frame buffer is wanted, the hardware has the frame-buffer-object
    // extension and textures above 4096 pixels, makes the frame buffer. False when GLEW fails.
    bool Setup(bool wantFrameBuffer);
    // Forgets the size, the frame buffer and any open line strip (the view and its context are
    // gone; their objects are not deleted).
    void Reset();
    // Prepares a paint of the whole view of this size; the context must be current.
    void BeginPaint(const YPoint& size);
    // Copies the frame buffer to the window when one is in use, then flushes.
    void EndPaint();
    // The current picture, read from OpenGL into the bitmap (top row first, opaque).
    void GetScreenShot(YBitmap& bitmap);
    // True when the last paint could not go off screen: the window must repaint whole views.
    bool NeedsFullRepaint() const { return FullRepaint; }

    // The source rectangle (texels of the texture's image) drawn onto dest, modulated by the
    // current colour. A null texture draws nothing.
    void PaintGLTexture(const YRectT<int>& dest, const YRectT<int>& source, YOpenGLTexture* texture, YColorOp op);
    // Hands a changed clip rectangle to OpenGL as the scissor box.
    void ApplyScissor();
    bool IsScissorDirty() const { return ScissorDirty; }

    uint32_t GetFrameBuffer() const { return FrameBuffer; }
    uint32_t GetFrameBufferTexture() const { return FrameBufferTexture; }
    YPoint GetFrameBufferTextureSize() const { return FrameBufferTextureSize; }

    int GetWidth() override { return DrawableWidth; }
    int GetHeight() override { return DrawableHeight; }
    YRectT<int> GetClipRectangle() override { return Clip; }
    // Stored unchanged: the scissor box limits drawing to the view.
    void SetClipRectangle(const YRectT<int>& rect) override;

    void PatBlt(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha, YColorOp op) override;
    void BitBlt(YRectT<int> dest, const YBitmap* bitmap, YPoint source, uint8_t alpha, YColorOp op) override;
    void AlphaMask(YRectT<int> dest, const YAlphaMask* mask, YPoint source, const YColor& color, YColorOp op) override;
    void StretchBlt(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha, YColorOp op) override;
    void StretchBltH(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha, YColorOp op) override;
    void StretchBltV(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha, YColorOp op) override;

    // A LineTo sequence is one open line strip: until EndLineTo no other primitive may be drawn.
    void LineTo(const YPoint& point, const YPen& pen) override;
    void Line(const YPoint& from, const YPoint& to, const YPen& pen) override;
    void LineToF(const YPointF& point, const YPen& pen) override;
    void LineF(const YPointF& from, const YPointF& to, const YPen& pen) override;
    void EndLineTo() override;

    void Rectangle(YRectT<int> rect, const YColor& color, YColorOp op) override;
    void FillRectangle(YRectT<int> rect, const YColor& color, YColorOp op) override;
    void FillRectangleGradient(YRectT<int> rect, const YColor& from, const YColor& to, int orientation,
                               YColorOp op) override;
    void RoundRectangle(YRectT<int> rect, int radius, const YColor& color, YColorOp op) override;
    void FillRoundRectangle(YRectT<int> rect, int radius, const YColor& color, YColorOp op) override;
    void Circle(YPoint centre, int radius, const YColor& color, YColorOp op) override;
    // An anti-aliased disc: the inner ring filled, a one-pixel soft edge around it.
    void FillCircle(YPoint centre, int radius, const YColor& color, YColorOp op) override;
    void FillTriangle(YPoint a, YPoint b, YPoint c, const YColor& color, YColorOp op) override;
    void PolyLine(const YPointArray& points, const YPen& pen, const YPoint& offset) override;
    // Pens wider than one pixel draw a band with a one-pixel soft edge on both sides.
    void PolyLineF(const YPointFArray& points, const YPen& pen, const YPoint& offset) override;
    // Filled as one convex polygon.
    void FillPolygon(const YPointArray& points, const YColor& color, YColorOp op, const YPoint& offset) override;
    void FillPolygon(const YPointFArray& points, const YColor& color, YColorOp op, const YPoint& offset) override;
    // Pens wider than one pixel are thickened vertically, so that steep parts stay as thick.
    void PaintHorizontalPolyLine(const YPointFArray& points, const YPen& pen, const YPoint& offset) override;
    void PaintHorizontalGraph(const YPointFArray& points, int baseline, const YColor& color, YColorOp op,
                              const YPoint& offset) override;
    void PaintHorizontalIntervalGraph(const YPointFArray& upper, const YPointFArray& lower, const YColor& color,
                                      YColorOp op, const YPoint& offset) override;
    // Takes no colour operation: blending stays as the previous primitive set it.
    void SetPixel(const YPoint& point, const YColor& color) override;

    // The quarter-circle table of radius n (n points strictly between 0 and 90 degrees): in
    // corner form scale - scale cos and scale - scale sin, in circle form scale sin and scale cos.
    void ComputeQuarterArc(int radius, bool cornerForm, double scale);
    const YArray<double>& GetArcX() const { return ArcX; }
    const YArray<double>& GetArcY() const { return ArcY; }
    // Vertex normals of a polyline, of the length (inner points take the mean of their segments'
    // normals unless the segments nearly turn back).
    static void ComputePolylineNormals(YArray<YPointF>& normals, const YPointFArray& points, double length);

protected:
    // The text primitive: each glyph's mask through this drawer's own AlphaMask.
    void DrawAlignedText(const YFont* font, YRectT<int> box, const YString& text, uint8_t flags, const YColor& color,
                         YColorOp op) override;

    // Draws count vertices of the array (every stride-th one) as the OpenGL primitive mode,
    // with a colour per vertex when colours is not null. Every tessellated shape ends here.
    virtual void DrawArrays(uint32_t mode, const Vertex* vertices, int stride, const uint32_t* colors, int count);

private:
    // The blend function of a colour operation and the current colour.
    static void SetBlend(YColorOp op);
    static void SetColor(const YColor& color);
    // Scissor, colour and blend function: the start of every primitive that takes an operation.
    void Prepare(const YColor& color, YColorOp op);
    // A bitmap drawn from source to dest (the source mapped linearly onto dest), cut into tiles
    // when the bitmap is larger than the largest texture.
    void DrawBitmap(const YRectT<int>& dest, const YBitmap& bitmap, const YRectT<int>& source, uint8_t alpha,
                    YColorOp op);
    // A bitmap's cell repeated over dest: source mapped onto cells of the given size from dest's
    // top-left corner; patterns of bitmaps larger than the largest texture.
    void DrawRepeated(const YRectT<int>& dest, const YBitmap& bitmap, const YRectT<int>& source, double cellWidth,
                      double cellHeight, uint8_t alpha, YColorOp op);
    // The textured quad over fractional pixel edges.
    void PaintTexturedQuad(double x1, double y1, double x2, double y2, const YRectT<int>& source,
                           YOpenGLTexture& texture, YColorOp op);
    // A pattern draw: the source rectangle as a texture to tile, laid over dest with the texel
    // rectangle cells (which repeat the source every source-size texels).
    void PaintPattern(const YRectT<int>& dest, const YBitmap* bitmap, YRectT<int> source, const YRectT<int>& cells,
                      uint8_t alpha, YColorOp op);
    // Sizes the frame-buffer texture for the paint; false when the frame buffer cannot be used.
    bool PrepareFrameBuffer();
    // The work arrays grown to the count (they never shrink).
    Vertex* VertexSpace(YArray<Vertex>& array, int count);
    uint32_t* ColorSpace(int count);
    // A polyline of a pen wider than one pixel: a core band and a soft edge on either side.
    void DrawWidePolyLine(const YPointFArray& points, const YPen& pen, const YPoint& offset);
    // A rounded rectangle's outline through the corner-form arc table of the radius (computed
    // before), as one primitive of the mode: a line loop or a polygon.
    void DrawRoundRectangle(double l, double t, double r, double b, int radius, uint32_t mode);
    // The points moved by offset as one primitive of the mode: a line strip or a polygon.
    template <class Points>
    void DrawPoints(const Points& points, const YPoint& offset, uint32_t mode);
    // Opens a line strip in the pen, or gives the open one the pen's colour, before its next vertex.
    void ContinueLineStrip(const YPen& pen);

    int32_t DrawableWidth = 0;
    int32_t DrawableHeight = 0;
    YRectT<int> Clip{0, 0, -1, -1};
    bool ScissorDirty = false;
    int32_t OpenStripVertices = 0;
    uint32_t FrameBuffer = 0;
    uint32_t FrameBufferTexture = 0;
    YPoint FrameBufferTextureSize;
    bool FullRepaint = false;
    YArray<double> ArcX;
    YArray<double> ArcY;
    YArray<YPointF> Normals;
    YArray<Vertex> Vertices;
    YArray<Vertex> SecondVertices;
    YArray<uint32_t> VertexColors;
};
