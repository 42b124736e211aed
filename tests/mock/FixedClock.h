#pragma once

#include "core/Clock.h"

#include <utility>

// A clock that stays where it is set.
class FixedClock final : public Clock
{
public:
    explicit FixedClock(QDateTime now) : m_now(std::move(now)) {}
    explicit FixedClock(QDate today) : m_now(today.startOfDay()) {}
    QDateTime now() const override { return m_now; }
    void set(QDateTime now) { m_now = std::move(now); }
    void set(QDate today) { m_now = today.startOfDay(); }

private:
    QDateTime m_now;
};
