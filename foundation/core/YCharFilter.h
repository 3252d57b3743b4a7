// Stateless character filters: each says whether a UTF-16 unit is admitted and which key
// groups an on-screen keyboard offers for it. One global instance of each exists.
#pragma once

namespace YCharFilter
{

// Key groups of GetClasses.
enum : unsigned char
{
    ClassLetters = 1,
    ClassDigits = 2,
    ClassSigns = 4,
    ClassHexLetters = 8,
    ClassOthers = 16,
};

class Interface
{
public:
    virtual bool Accept(const unsigned short* character) const = 0;
    virtual unsigned char GetClasses() const = 0;

protected:
    ~Interface() = default;
};

// "a"-"z", "A"-"Z"
class LettersFilterType final : public Interface
{
public:
    bool Accept(const unsigned short* character) const override;
    unsigned char GetClasses() const override { return 1; }
};

// "0"-"9", "-"
class IntegerFilterType final : public Interface
{
public:
    bool Accept(const unsigned short* character) const override;
    unsigned char GetClasses() const override { return 2; }
};

// "a"-"z", "A"-"Z", "0"-"9"
class AlphaStrictFilterType final : public Interface
{
public:
    bool Accept(const unsigned short* character) const override;
    unsigned char GetClasses() const override { return 3; }
};

// "0"-"9", "-", "."
class FloatFilterType final : public Interface
{
public:
    bool Accept(const unsigned short* character) const override;
    unsigned char GetClasses() const override { return 6; }
};

// "a"-"z", "A"-"Z", "0"-"9", blank, "-", "."
class AlphaFilterType final : public Interface
{
public:
    bool Accept(const unsigned short* character) const override;
    unsigned char GetClasses() const override { return 7; }
};

// "0"-"9", "a"-"f", "A"-"F"
class IntegerHexaFilterType final : public Interface
{
public:
    bool Accept(const unsigned short* character) const override;
    unsigned char GetClasses() const override { return 10; }
};

// every character
class AllFilterType final : public Interface
{
public:
    bool Accept(const unsigned short* character) const override;
    unsigned char GetClasses() const override { return 23; }
};

extern const AllFilterType AllFilter;
extern const LettersFilterType LettersFilter;
extern const AlphaFilterType AlphaFilter;
extern const AlphaStrictFilterType AlphaStrictFilter;
extern const IntegerHexaFilterType IntegerHexaFilter;
extern const IntegerFilterType IntegerFilter;
extern const FloatFilterType FloatFilter;

} // namespace YCharFilter
