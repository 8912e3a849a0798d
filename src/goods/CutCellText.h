#pragma once

#include <QtGlobal>

#include <string>
#include <string_view>

// A cell's UTF-8 text as the parser hands it over in pieces, cut after
// kCharacters characters: the rest is skipped as it arrives, so a cell of a
// hundred megabytes costs no more than one a column can hold. The longest
// column keeps 1,500 characters; written as "_x000D_" escapes or CR LF pairs
// each can take up to fourteen, which the cut still reads whole.
class CutCellText
{
public:
    static constexpr qsizetype kCharacters = 32768;

    void Clear()
    {
        m_text.clear();
        m_characters = -1;
        m_cut = false;
    }
    void Append(std::string_view piece)
    {
        if (m_cut)
            return;
        // Bytes bound characters: most texts never need counting.
        if (m_characters < 0) {
            if (qsizetype(m_text.size() + piece.size()) <= kCharacters) {
                m_text.append(piece);
                return;
            }
            m_characters = 0;
            for (const char c : m_text)
                m_characters += IsLead(c);
        }
        for (const char c : piece) {
            if (IsLead(c)) {
                if (m_characters == kCharacters) {
                    m_cut = true;
                    return;
                }
                ++m_characters;
            }
            m_text.push_back(c);
        }
    }
    const std::string &Text() const { return m_text; }

private:
    static bool IsLead(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }
    std::string m_text;
    qsizetype m_characters = -1; // counted only once the bytes pass the cut
    bool m_cut = false;
};
