#include "infrastructure/database/sqlite/recurring_text_pool.h"

#include "infrastructure/database/sqlite/utf8_text.h"

#include <cstdint>
#include <cstring>

namespace quillory {
namespace {

constexpr std::size_t kFirstSlots = 16;

std::uint64_t word64(const char* bytes)
{
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

std::uint32_t word32(const char* bytes)
{
    std::uint32_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

std::uint64_t mixed(std::uint64_t hash, std::uint64_t word)
{
    hash = (hash ^ word) * 0xBF58476D1CE4E5B9ULL;
    return hash ^ (hash >> 31);
}

// The keys are a few bytes long, and a call of memcmp costs more than comparing them a word at a
// time; the last word of a key overlaps the one before rather than being taken byte by byte.
bool sameBytes(std::string_view a, std::string_view b)
{
    const std::size_t size = a.size();
    if (size != b.size()) {
        return false;
    }
    if (size > 16) {
        return std::memcmp(a.data(), b.data(), size) == 0;
    }
    if (size >= 8) {
        return word64(a.data()) == word64(b.data()) && word64(a.data() + size - 8) == word64(b.data() + size - 8);
    }
    if (size >= 4) {
        return word32(a.data()) == word32(b.data()) && word32(a.data() + size - 4) == word32(b.data() + size - 4);
    }
    for (std::size_t index = 0; index < size; ++index) {
        if (a[index] != b[index]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::size_t RecurringTextPool::hashOf(std::string_view bytes)
{
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    std::uint64_t hash = 0x9E3779B97F4A7C15ULL ^ size;
    if (size >= 8) {
        std::size_t index = 0;
        for (; index + 8 <= size; index += 8) {
            hash = mixed(hash, word64(data + index));
        }
        if (index < size) {
            hash = mixed(hash, word64(data + size - 8));
        }
    } else if (size >= 4) {
        hash = mixed(hash, word32(data) | std::uint64_t(word32(data + size - 4)) << 32);
    } else if (size > 0) {
        const auto byte = [data](std::size_t index) { return std::uint64_t(static_cast<unsigned char>(data[index])); };
        hash = mixed(hash, byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16);
    }
    // Keys of a column mostly differ in their last bytes, the high bytes of their last word, and
    // the slots are chosen by the low bits: the finish spreads every bit over all of them.
    hash = (hash ^ (hash >> 33)) * 0xFF51AFD7ED558CCDULL;
    hash = (hash ^ (hash >> 33)) * 0xC4CEB9FE1A85EC53ULL;
    return static_cast<std::size_t>(hash ^ (hash >> 33));
}

const QString& RecurringTextPool::text(std::string_view utf8)
{
    // Neighbouring rows often repeat a value (every task of one project), and comparing a few
    // bytes costs less than hashing them.
    if (last_ != nullptr && sameBytes(last_->bytes, utf8)) {
        return last_->text;
    }
    if (slots_.empty()) {
        slots_.assign(kFirstSlots, nullptr);
    }
    const std::size_t hash = hashOf(utf8);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask; slots_[slot] != nullptr; slot = (slot + 1) & mask) {
        const Entry* entry = slots_[slot];
        if (entry->hash == hash && sameBytes(entry->bytes, utf8)) {
            last_ = entry;
            return entry->text;
        }
    }
    entries_.push_back({std::string(utf8), Utf8Text::decode(utf8), hash});
    if (entries_.size() * 2 > slots_.size()) {
        slots_.assign(slots_.size() * 2, nullptr);
        for (const Entry& entry : entries_) {
            placeInSlots(entry);
        }
    } else {
        placeInSlots(entries_.back());
    }
    last_ = &entries_.back();
    return last_->text;
}

void RecurringTextPool::placeInSlots(const Entry& entry)
{
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = entry.hash & mask;
    while (slots_[slot] != nullptr) {
        slot = (slot + 1) & mask;
    }
    slots_[slot] = &entry;
}

} // namespace quillory
