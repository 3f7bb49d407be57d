/*
 * Keeps the settings of a label and turns the layout into a mesh. A setter that sees a real change
 * only marks the vertices dirty; the layout itself is made on demand, when the mesh is populated
 * or a caller asks for the generator or a preferred size. Each such request gathers the current
 * settings, rectangle and canvas scale, and the generator decides by comparison whether work is
 * needed.
 */
#include "engine/ui/Text.h"

#include "engine/backend/FontLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

Text::Text() : font_(Font::Regular()) {
    SetColor(Color(0.196f, 0.196f, 0.196f, 1));
}

void Text::Changed() {
    SetVerticesDirty();
}

void Text::SetText(std::string text) {
    if (text != text_) {
        text_ = std::move(text);
        Changed();
    }
}

void Text::SetFont(std::shared_ptr<Font> font) {
    // Compares pointers, not names: a different Font object with the same name counts as a change.
    if (font != font_) {
        font_ = std::move(font);
        Changed();
    }
}

void Text::SetFont(std::string_view name) {
    SetFont(Font::Get(name));
}

void Text::SetFontSize(int size) {
    if (size != fontSize_) {
        fontSize_ = size;
        Changed();
    }
}

void Text::SetFontStyle(FontStyle style) {
    if (style != fontStyle_) {
        fontStyle_ = style;
        Changed();
    }
}

void Text::SetAlignment(TextAnchor alignment) {
    if (alignment != alignment_) {
        alignment_ = alignment;
        Changed();
    }
}

void Text::SetLineSpacing(float spacing) {
    if (spacing != lineSpacing_) {
        lineSpacing_ = spacing;
        Changed();
    }
}

void Text::SetHorizontalOverflow(HorizontalWrapMode mode) {
    if (mode != horizontalOverflow_) {
        horizontalOverflow_ = mode;
        Changed();
    }
}

void Text::SetVerticalOverflow(VerticalWrapMode mode) {
    if (mode != verticalOverflow_) {
        verticalOverflow_ = mode;
        Changed();
    }
}

void Text::SetResizeTextForBestFit(bool on) {
    if (on != bestFit_) {
        bestFit_ = on;
        Changed();
    }
}

void Text::SetResizeTextMinSize(int size) {
    if (size != bestFitMin_) {
        bestFitMin_ = size;
        Changed();
    }
}

void Text::SetResizeTextMaxSize(int size) {
    if (size != bestFitMax_) {
        bestFitMax_ = size;
        Changed();
    }
}

std::shared_ptr<Font> Text::EffectiveFont() const {
    // Bold is a separate font found by name: "DejaVu Sans" becomes "DejaVu Sans Bold". A name that
    // already ends in " Bold" is used as it is, and when no valid bold font is found the regular
    // one is drawn. The length test comes first because size() - 5 would wrap around for shorter
    // names.
    if (fontStyle_ == FontStyle::Bold && font_ && font_->valid()) {
        const std::string& name = font_->name();
        if (name.size() < 5 || name.compare(name.size() - 5, 5, " Bold") != 0) {
            auto bold = Font::Get(name + " Bold");
            if (bold && bold->valid()) {
                return bold;
            }
        }
    }
    return font_;
}

TextGenerationSettings Text::GetGenerationSettings() const {
    TextGenerationSettings s;
    s.font = EffectiveFont();
    s.fontSize = fontSize_;
    s.lineSpacing = lineSpacing_;
    s.alignment = alignment_;
    s.horizontalOverflow = horizontalOverflow_;
    s.verticalOverflow = verticalOverflow_;
    s.resizeTextForBestFit = bestFit_;
    s.resizeTextMinSize = bestFitMin_;
    s.resizeTextMaxSize = bestFitMax_;
    if (RectTransform* rt = rectTransform()) {
        s.width = rt->rect().width;
        s.height = rt->rect().height;
        s.pivotX = rt->pivot().x;
        s.pivotY = rt->pivot().y;
    }
    Canvas* c = canvas();
    // Without a canvas, one local unit is laid out as one pixel.
    s.scaleFactor = c != nullptr ? c->scaleFactor() : 1.0f;
    return s;
}

const TextGenerator& Text::cachedTextGenerator() {
    // Called on every request, since the rectangle or canvas scale may have changed without a
    // setter running. The returned generator is the member itself, so a later call can replace the
    // results a caller still refers to.
    generator_.Populate(text_, GetGenerationSettings());
    return generator_;
}

float Text::preferredWidth() {
    return cachedTextGenerator().preferredWidth();
}
float Text::preferredHeight() {
    return cachedTextGenerator().preferredHeight();
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const TextGenerator& gen = cachedTextGenerator();
    Texture2D* current = nullptr;
    for (const GlyphQuad& q : gen.quads()) {
        // Glyphs may lie on several atlas pages, and a submesh draws with one texture. A new one
        // starts at each change, so pages A, B, A in sequence give three submeshes. The test for
        // an empty list guarantees an entry for back() below.
        if (q.texture != current || subMeshes_.empty()) {
            subMeshes_.push_back({q.texture, vh.currentIndexCount(), 0});
            current = q.texture;
        }
        const int start = vh.currentVertCount();
        vh.AddVert({q.min.x, q.min.y, 0}, color(), {q.uvMin.x, q.uvMin.y});
        vh.AddVert({q.min.x, q.max.y, 0}, color(), {q.uvMin.x, q.uvMax.y});
        vh.AddVert({q.max.x, q.max.y, 0}, color(), {q.uvMax.x, q.uvMax.y});
        vh.AddVert({q.max.x, q.min.y, 0}, color(), {q.uvMax.x, q.uvMin.y});
        vh.AddTriangle(start, start + 1, start + 2);
        vh.AddTriangle(start + 2, start + 3, start);
        // Two triangles of three indices for each glyph.
        subMeshes_.back().indexCount += 6;
    }
}

}  // namespace engine
