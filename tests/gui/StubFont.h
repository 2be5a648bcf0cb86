#pragma once
#include <functional>
#include <string>
#include <vector>
#include <irrlicht.h>

// A font of fixed metrics that records what it is asked to draw and counts what it measures:
// every character is 8 pixels wide and `height` pixels high ("Hello World" is 88 x height).
class CStubFont : public irr::gui::IGUIFont
{
public:
    struct SDrawCall
    {
        std::wstring text;
        irr::core::rect<irr::s32> position;
        irr::video::SColor color;
        irr::core::rect<irr::s32> clip;
        bool hasClip;
    };

    explicit CStubFont(irr::u32 newHeight) : height(newHeight) {}

    void draw(const irr::core::stringw& text, const irr::core::rect<irr::s32>& position, irr::video::SColor color,
              bool hcenter = false, bool vcenter = false, const irr::core::rect<irr::s32>* clip = 0) override
    {
        calls.push_back({text.c_str(), position, color, clip ? *clip : irr::core::rect<irr::s32>(), clip != nullptr});
        if (onDraw)
            onDraw();
    }
    irr::core::dimension2d<irr::u32> getDimension(const wchar_t* text) const override
    {
        const std::size_t length = std::wcslen(text ? text : L"");
        ++measurements;
        measuredCharacters += length;
        return irr::core::dimension2d<irr::u32>(static_cast<irr::u32>(length) * 8, height);
    }
    irr::s32 getCharacterFromPos(const wchar_t*, irr::s32) const override { return -1; }
    void setKerningWidth(irr::s32) override {}
    void setKerningHeight(irr::s32) override {}
    irr::s32 getKerningWidth(const wchar_t* = 0, const wchar_t* = 0) const override { return 0; }
    irr::s32 getKerningHeight() const override { return 0; }
    void setInvisibleCharacters(const wchar_t*) override {}

    irr::u32 height;
    std::vector<SDrawCall> calls;
    // The getDimension calls, and the characters of the texts they measured (the work of a
    // real font grows with those).
    mutable std::size_t measurements = 0;
    mutable std::size_t measuredCharacters = 0;
    // Called after every recorded draw (to log from inside a draw).
    std::function<void()> onDraw;
};
