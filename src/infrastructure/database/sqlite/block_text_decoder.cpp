#include "infrastructure/database/sqlite/block_text_decoder.h"

#include "infrastructure/database/sqlite/utf8_text.h"

#include <algorithm>

namespace quillory {

BlockTextDecoder::~BlockTextDecoder()
{
    releaseBlock();
}

QString BlockTextDecoder::decode(std::string_view text)
{
    const auto bytes = static_cast<qsizetype>(text.size());
    // UTF-8 never takes fewer code units than UTF-16 for the same text, so the bytes bound the
    // room the text needs; one more unit holds the terminator QString keeps after its text.
    const qsizetype room = bytes + 1;
    if (bytes == 0 || room > kBlockUnits / 4) {
        return Utf8Text::decode(text);
    }
    if (room > freeUnits_) {
        startBlock(room);
    }
    char16_t* start = free_;
    char16_t* end = Utf8Text::decodeInto(text, start);
    const qsizetype length = end - start;
    *end = u'\0';
    free_ = end + 1;
    freeUnits_ -= length + 1;
    --unusedReferences_;
    return QString(QString::DataPointer(block_, start, length));
}

void BlockTextDecoder::startBlock(qsizetype room)
{
    releaseBlock();
    const qsizetype units = std::max(nextBlockUnits_, room);
    nextBlockUnits_ = std::min(nextBlockUnits_ * 2, kBlockUnits);
    auto [block, data] = Block::allocate(units);
    Q_CHECK_PTR(block);
    // A new block counts a reference for every string it could hold (each takes its terminator
    // at least; a byte order mark alone decodes to nothing), besides the decoder's own, so that
    // handing one out takes no atomic operation; the decoder gives back those left unused when it
    // moves on. Until then the count is too high, never too low, wherever the strings go.
    unusedReferences_ = static_cast<int>(units);
    block->ref_.storeRelaxed(1 + unusedReferences_);
    block_ = block;
    free_ = data;
    freeUnits_ = units;
}

void BlockTextDecoder::releaseBlock()
{
    const int held = 1 + unusedReferences_;
    if (block_ != nullptr && block_->ref_.fetchAndSubOrdered(held) == held) {
        Block::deallocate(block_);
    }
    block_ = nullptr;
    free_ = nullptr;
    freeUnits_ = 0;
    unusedReferences_ = 0;
}

} // namespace quillory
