#include "mock/RecordingSurface.h"

RecordingSurface::RecordingSurface()
{
    // A whole chart is about 1,350 operations.
    m_operations.reserve(1536);
}

void RecordingSurface::setTextMeasure(float widthPerCharacter, float heightPerLine)
{
    m_widthPerCharacter = widthPerCharacter;
    m_heightPerLine = heightPerLine;
}

QList<RecordingSurface::Operation> RecordingSurface::operations(Kind kind) const
{
    QList<Operation> selected;
    for (const Operation &operation : m_operations) {
        if (operation.kind == kind)
            selected.append(operation);
    }
    return selected;
}

QList<RecordingSurface::Curve> RecordingSurface::curves() const
{
    QList<Curve> found;
    const QList<Operation> &ops = m_operations;
    for (qsizetype i = 0; i + 1 < ops.size(); ++i) {
        if (ops.at(i).kind != Kind::MoveTo || ops.at(i + 1).kind != Kind::DrawLineTo)
            continue;
        Curve curve;
        curve.colour = ops.at(i + 1).colour;
        curve.points << QPointF(ops.at(i).a, ops.at(i).b);
        for (qsizetype j = i + 1; j < ops.size() && ops.at(j).kind == Kind::DrawLineTo; ++j)
            curve.points << QPointF(ops.at(j).a, ops.at(j).b);
        found << curve;
    }
    return found;
}

RecordingSurface::Operation &RecordingSurface::record(Kind kind)
{
    Operation &operation = m_operations.emplace_back();
    operation.kind = kind;
    return operation;
}

void RecordingSurface::Clear()
{
    record(Kind::Clear);
}

void RecordingSurface::SetScale(float left, float top, float right, float bottom)
{
    Operation &operation = record(Kind::SetScale);
    operation.a = left;
    operation.b = top;
    operation.c = right;
    operation.d = bottom;
}

void RecordingSurface::DrawLine(float x1, float y1, float x2, float y2, Colour colour)
{
    Operation &operation = record(Kind::DrawLine);
    operation.a = x1;
    operation.b = y1;
    operation.c = x2;
    operation.d = y2;
    operation.colour = colour;
}

void RecordingSurface::DrawLineTo(float x, float y, Colour colour)
{
    Operation &operation = record(Kind::DrawLineTo);
    operation.a = x;
    operation.b = y;
    operation.colour = colour;
}

void RecordingSurface::MoveTo(float x, float y)
{
    Operation &operation = record(Kind::MoveTo);
    operation.a = x;
    operation.b = y;
}

float RecordingSurface::MeasureTextWidth(const QString &text)
{
    Operation &operation = record(Kind::MeasureTextWidth);
    operation.text = text;
    operation.result = m_widthPerCharacter * float(text.size());
    return operation.result;
}

float RecordingSurface::MeasureTextHeight(const QString &text)
{
    Operation &operation = record(Kind::MeasureTextHeight);
    operation.text = text;
    operation.result = m_heightPerLine * float(text.count(QLatin1Char('\n')) + 1);
    return operation.result;
}

void RecordingSurface::DrawText(const QString &text)
{
    record(Kind::DrawText).text = text;
}

void RecordingSurface::SetTextColour(Colour colour)
{
    record(Kind::SetTextColour).colour = colour;
}
