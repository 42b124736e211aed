#pragma once

#include "chart/DrawingSurface.h"

#include <QList>
#include <QPointF>
#include <QString>

// A surface that draws nothing and records every operation with its arguments, so the
// drawing can be checked operation by operation. Text measures are fixed: a width per
// character and a height per line, both in the units of the scale.
class RecordingSurface final : public DrawingSurface
{
public:
    enum class Kind
    {
        Clear,
        SetScale,
        DrawLine,
        DrawLineTo,
        MoveTo,
        MeasureTextWidth,
        MeasureTextHeight,
        DrawText,
        SetTextColour,
    };

    // One call. Unused arguments stay 0; a measure's result is in `result`.
    struct Operation
    {
        Kind kind = Kind::Clear;
        float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f; // coordinates in call order
        Colour colour = 0;
        QString text;
        float result = 0.0f;

        friend bool operator==(const Operation &, const Operation &) = default;
    };

    // A polyline: a MoveTo and the DrawLineTo operations that follow it.
    struct Curve
    {
        Colour colour = 0;
        QList<QPointF> points;
    };

    RecordingSurface();

    // MeasureTextWidth gives characters * width; MeasureTextHeight gives lines * height.
    void setTextMeasure(float widthPerCharacter, float heightPerLine);

    const QList<Operation> &operations() const { return m_operations; }
    QList<Operation> operations(Kind kind) const;
    QList<Curve> curves() const;
    void clearRecording() { m_operations.clear(); }

    void Clear() override;
    void SetScale(float left, float top, float right, float bottom) override;
    void DrawLine(float x1, float y1, float x2, float y2, Colour colour) override;
    void DrawLineTo(float x, float y, Colour colour) override;
    void MoveTo(float x, float y) override;
    float MeasureTextWidth(const QString &text) override;
    float MeasureTextHeight(const QString &text) override;
    void DrawText(const QString &text) override;
    void SetTextColour(Colour colour) override;

private:
    Operation &record(Kind kind);

    QList<Operation> m_operations;
    float m_widthPerCharacter = 4.0f;
    float m_heightPerLine = -0.1f;
};
