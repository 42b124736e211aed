#pragma once

#include <QRect>
#include <QSize>

// The window layouts are given in twips. They convert at 15 twips per device-independent
// pixel (96 dpi) whatever dpi the screen reports; Qt itself scales device-independent
// pixels for high-DPI screens.
namespace Twips {

constexpr int perPixel = 15;

constexpr int toPixels(int twips)
{
    return (twips + perPixel / 2) / perPixel;
}

inline QSize size(int width, int height)
{
    return {toPixels(width), toPixels(height)};
}

inline QRect rect(int left, int top, int width, int height)
{
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

} // namespace Twips
