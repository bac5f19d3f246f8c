#pragma once

#include <QString>

#include <string_view>

namespace quillory {

// Decodes the texts of one read of many rows into strings that share blocks of memory rather
// than each owning an allocation of its own. A list of thousands of tasks then costs a
// thousand-odd allocations instead of tens of thousands, and freeing it touches as few.
//
// Each string is an ordinary QString: it holds a reference on its block, a change to it first
// copies it out (the block is shared), and the block is freed with the last string in it. Blocks
// are small, so a string kept long after the rest of its list pins a few kilobytes at most; a text
// too long to share one is decoded on its own. The first blocks of a read are smaller still, so a
// read of one row does not keep a block made for many.
class BlockTextDecoder {
public:
    BlockTextDecoder() = default;
    ~BlockTextDecoder();
    BlockTextDecoder(const BlockTextDecoder&) = delete;
    BlockTextDecoder& operator=(const BlockTextDecoder&) = delete;

    // The UTF-8 `text` as a string, invalid sequences replaced as QString::fromUtf8 replaces them.
    QString decode(std::string_view text);

    // Code units of a read's first block and of its largest, terminators included; each block
    // is twice the one before. A text needing more than a quarter of the largest gets an
    // allocation of its own.
    static constexpr qsizetype kFirstBlockUnits = 256;
    static constexpr qsizetype kBlockUnits = 2048;

private:
    using Block = QTypedArrayData<char16_t>;

    void startBlock(qsizetype room);
    void releaseBlock();

    Block* block_ = nullptr;
    char16_t* free_ = nullptr;
    qsizetype freeUnits_ = 0;
    qsizetype nextBlockUnits_ = kFirstBlockUnits;
    int unusedReferences_ = 0;
};

} // namespace quillory
