#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

// The windows' layouts in twips from the client area's top-left corner, written out here
// and not read from the program, and where on the screen that puts a control.
namespace Layout {

struct Twips
{
    int left;
    int top;
    int width;
    int height;

    // A control inside a frame: its place in the frame moved by the frame's own.
    constexpr Twips in(const Twips &frame) const
    {
        return {frame.left + left, frame.top + top, width, height};
    }
};

constexpr int twipsPerPixel = 15;

constexpr QSize pixels(int widthTwips, int heightTwips)
{
    return {widthTwips / twipsPerPixel, heightTwips / twipsPerPixel};
}

// The middle of the control, on the screen.
inline QPoint centre(const QRect &client, const Twips &control)
{
    return client.topLeft() + QPoint((control.left + control.width / 2) / twipsPerPixel,
                                     (control.top + control.height / 2) / twipsPerPixel);
}

// A point near the right end of the control, where a combo box has its arrow.
inline QPoint rightEnd(const QRect &client, const Twips &control)
{
    return client.topLeft() + QPoint((control.left + control.width - 150) / twipsPerPixel,
                                     (control.top + control.height / 2) / twipsPerPixel);
}

namespace Form1 {
constexpr QSize client = pixels(4830, 2490);
constexpr Twips combo1{720, 120, 3975, 300};
constexpr Twips frame1{120, 660, 4575, 1155};
constexpr Twips text1 = Twips{660, 360, 675, 270}.in(frame1);
constexpr Twips text2 = Twips{1680, 360, 675, 270}.in(frame1);
constexpr Twips text3 = Twips{2700, 360, 675, 270}.in(frame1);
constexpr std::array<Twips, 3> dateFields{text1, text2, text3}; // year, month, day
constexpr Twips command2{900, 1980, 2415, 375};                 // データベース登録/更新
constexpr Twips command1{3420, 1980, 1275, 375};                // 表示
} // namespace Form1

namespace MainForm {
constexpr QPoint clientOnScreen{330 / twipsPerPixel, 1755 / twipsPerPixel};
constexpr QSize client = pixels(9255, 3735);
constexpr Twips picture1{0, 840, 9255, 2415};
constexpr Twips back38{2640, 3360, 435, 315};    // <<
constexpr Twips back5{3120, 3360, 435, 315};     // <
constexpr Twips jump{3660, 3360, 975, 315};      // ジャンプ
constexpr Twips forward5{4740, 3360, 435, 315};  // >
constexpr Twips forward38{5220, 3360, 435, 315}; // >>
constexpr Twips command3{6300, 3360, 1395, 315}; // 人の変更
} // namespace MainForm

namespace Form2 {
constexpr Twips text1{600, 180, 675, 270};
constexpr Twips text2{1620, 180, 675, 270};
constexpr Twips text3{2640, 180, 675, 270};
constexpr std::array<Twips, 3> dateFields{text1, text2, text3};
constexpr Twips command1{2820, 1020, 1335, 315}; // ジャンプ
} // namespace Form2

} // namespace Layout
