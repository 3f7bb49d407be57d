#pragma once
// A text label: font, size, alignment, colour, line spacing, wrapping, vertical truncation and
// best fit. The layout (generated lines and per-character cursor positions) is available with
// or without rendering through cachedTextGenerator(); it is redone only after a change.
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextGenerator.h"

namespace engine {

class Font;

enum class FontStyle { Normal = 0, Bold = 1 };

class Text : public Graphic {
  public:
    Text();

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    // Null or an invalid font: the text stays blank (the font library logged why).
    const std::shared_ptr<Font>& font() const { return font_; }
    void SetFont(std::shared_ptr<Font> font);
    // By name: "DejaVu Sans", "DejaVu Sans Bold", any fontconfig family.
    void SetFont(std::string_view name);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle style);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode mode);
    bool resizeTextForBestFit() const { return bestFit_; }
    void SetResizeTextForBestFit(bool on);
    int resizeTextMinSize() const { return bestFitMin_; }
    int resizeTextMaxSize() const { return bestFitMax_; }
    void SetResizeTextMinSize(int size);
    void SetResizeTextMaxSize(int size);
    bool supportRichText = false;

    // The layout for the current rectangle and canvas scale.
    const TextGenerator& cachedTextGenerator();
    TextGenerationSettings GetGenerationSettings() const;
    float preferredWidth();
    float preferredHeight();

  protected:
    void OnPopulateMesh(VertexHelper& vh) override;

  private:
    void Changed();
    std::shared_ptr<Font> EffectiveFont() const;

    std::string text_;
    std::shared_ptr<Font> font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    float lineSpacing_ = 1;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    bool bestFit_ = false;
    int bestFitMin_ = 10;
    int bestFitMax_ = 40;
    TextGenerator generator_;
};

}  // namespace engine
