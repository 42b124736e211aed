#pragma once

#include <optional>
#include <utility>

// What a step that can fail gives back: its value, or why there is none. A step that gives
// nothing else returns std::optional<Error> instead, empty where it succeeded. (std::expected
// comes with C++23; the program is C++20.)
template <typename T, typename Error> class Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Error error) : m_error(std::move(error)) {}

    explicit operator bool() const { return m_value.has_value(); }
    const T &operator*() const { return *m_value; }
    const T *operator->() const { return &*m_value; }
    // Only where there is no value.
    const Error &error() const { return *m_error; }

private:
    std::optional<T> m_value;
    std::optional<Error> m_error;
};
