/*
 * Sets a number's kind together with both of its forms, and compares two numbers as integers or as
 * reals depending on the kinds of both sides.
 */
#include "search/SearchValue.h"

#include <cmath>
#include <limits>

void SearchValue::SetInteger(int32_t value)
{
    m_kind = Integer;
    m_integer = value;
    // The real shadow lets an integer meet a real: Integer 3 against Real 2.5 compares 3.0 > 2.5,
    // which is true.
    m_real = static_cast<double>(value);
}

void SearchValue::SetReal(double value)
{
    m_kind = Real;
    m_real = value;
    // Truncation of a real outside the int32 range (or NaN) is undefined in
    // C++; such a real is always compared as a real, so clamp its shadow.
    const double t = std::trunc(value);
    // Real 3e10 gives the shadow 2147483647, and -7.9 truncates to -7.
    if (std::isnan(t))
        m_integer = 0;
    else if (t >= 2147483647.0)
        m_integer = std::numeric_limits<int32_t>::max();
    else if (t <= -2147483648.0)
        m_integer = std::numeric_limits<int32_t>::min();
    else
        m_integer = static_cast<int32_t>(t);
}

bool SearchValue::operator>(const SearchValue& other) const
{
    if (m_kind == Integer && other.m_kind == Integer)
        return m_integer > other.m_integer;
    return m_real > other.m_real;
}

bool SearchValue::operator>=(const SearchValue& other) const
{
    if (m_kind == Integer && other.m_kind == Integer)
        return m_integer >= other.m_integer;
    return m_real >= other.m_real;
}

bool SearchValue::operator<(const SearchValue& other) const
{
    if (m_kind == Integer && other.m_kind == Integer)
        return m_integer < other.m_integer;
    return m_real < other.m_real;
}

bool SearchValue::operator<=(const SearchValue& other) const
{
    if (m_kind == Integer && other.m_kind == Integer)
        return m_integer <= other.m_integer;
    return m_real <= other.m_real;
}

bool SearchValue::operator==(const SearchValue& other) const
{
    if (m_kind == Integer && other.m_kind == Integer)
        return m_integer == other.m_integer;
    // For mixed pairs, Integer 2 == Real 2.0 holds, because both sides compare as 2.0.
    return m_real == other.m_real;
}
