/*
 * Walks a HID report descriptor item by item and works out the longest input, output and feature
 * report of each top-level collection; it also turns hex text into bytes. The walk carries the
 * global state with its push stack, the usages since the last main item and the nesting depth. A
 * TopLevelBuilder exists only while the depth is above zero and sums bits per report id.
 * Structural errors return at once with the collections closed so far, while truncated data ends
 * the loop and also keeps the one still open.
 */
#include "device/hid/ReportDescriptor.h"

#include <array>
#include <map>

namespace {

enum class ItemType : uint8_t { Main = 0, Global = 1, Local = 2, Reserved = 3 };

// Main item tags.
constexpr uint8_t kInput = 0x8;
constexpr uint8_t kOutput = 0x9;
constexpr uint8_t kCollection = 0xA;
constexpr uint8_t kFeature = 0xB;
constexpr uint8_t kEndCollection = 0xC;
// Global item tags.
constexpr uint8_t kUsagePage = 0x0;
constexpr uint8_t kReportSize = 0x7;
constexpr uint8_t kReportId = 0x8;
constexpr uint8_t kReportCount = 0x9;
constexpr uint8_t kPush = 0xA;
constexpr uint8_t kPop = 0xB;
// Local item tags.
constexpr uint8_t kUsage = 0x0;

// Must be tested before the prefix is split: read as a short item, 0xFE would pass for a reserved
// item with two data bytes.
constexpr uint8_t kLongItemPrefix = 0xFE;
// Bounds the memory that a descriptor made of push items can claim.
constexpr size_t kMaxGlobalStack = 32;
// A report of more than this many bits cannot be sent through any HID transport; larger
// sizes only come from corrupt descriptors and would overflow the counters.
constexpr uint64_t kMaxReportBits = uint64_t(1) << 24;

// The values that push saves and pop restores. They stay in force across main items, unlike the
// local usages.
struct GlobalState {
    uint16_t usagePage = 0;
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint8_t reportId = 0;
};

// Bits per report id of one report kind in the current top-level collection.
using BitsById = std::map<uint8_t, uint64_t>;

// Gathers one top-level collection. Items in nested collections are added to the same builder, so
// they count towards the outer one.
struct TopLevelBuilder {
    HidTopCollection collection;
    std::array<BitsById, 3> bits;  // input, output, feature

    void Add(int kind, uint8_t reportId, uint64_t count) {
        uint64_t& total = bits[size_t(kind)][reportId];
        // The sum cannot wrap: the total is at most 2^24, and the largest product of two 32-bit
        // numbers lies more than 2^32 below 2^64.
        total = std::min(total + count, kMaxReportBits);
    }
    static int Length(const BitsById& byId) {
        uint64_t longest = 0;
        bool any = false;
        for (const auto& [id, total] : byId) {
            any = true;
            longest = std::max(longest, total);
        }
        // Rounds bits up to bytes and adds the id byte: 64 bits give 9, 12 bits give 3. A declared
        // report of zero bits still gives 1, which keeps it apart from no report at all.
        return any ? int((longest + 7) / 8) + 1 : 0;
    }
    std::vector<uint8_t> InputIds() const {
        std::vector<uint8_t> ids;
        // The map is ordered, so the ids come out ascending and without duplicates. Id 0 stands
        // for reports declared without an id.
        for (const auto& [id, total] : bits[0]) ids.push_back(id);
        return ids;
    }
    HidTopCollection Finish() {
        collection.lengths = {Length(bits[0]), Length(bits[1]), Length(bits[2])};
        return collection;
    }
};

// Item data is little-endian: the bytes 8A 25 give 0x258A. An item without data has the value 0.
uint32_t ItemValue(std::span<const uint8_t> data) {
    uint32_t v = 0;
    for (size_t i = 0; i < data.size(); ++i) v |= uint32_t(data[i]) << (8 * i);
    return v;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

HidDescriptorParse ParseReportDescriptor(std::span<const uint8_t> d) {
    HidDescriptorParse result;
    GlobalState global;
    std::vector<GlobalState> globalStack;
    std::vector<uint32_t> usages;  // local usages since the last main item (page in the high half
                                   // when given as an extended usage)
    int depth = 0;
    std::optional<TopLevelBuilder> top;

    size_t pos = 0;
    while (pos < d.size()) {
        const uint8_t prefix = d[pos];
        if (prefix == kLongItemPrefix) {
            // Long item: prefix, data size, tag, data. Carries no report information.
            if (pos + 2 >= d.size()) {
                result.error = "truncated long item";
                break;
            }
            // Three header bytes plus the data: a data size of 5 moves on by 8.
            pos += 3 + d[pos + 1];
            continue;
        }
        static constexpr size_t kSizes[] = {0, 1, 2, 4};
        // The low two bits are a size code, where 3 means four bytes. Prefix 0x95 splits into one
        // data byte, type Global and tag 9, the report count.
        const size_t size = kSizes[prefix & 0x3];
        const auto type = ItemType((prefix >> 2) & 0x3);
        const uint8_t tag = prefix >> 4;
        if (pos + 1 + size > d.size()) {
            result.error = "truncated item at offset " + std::to_string(pos);
            break;
        }
        const uint32_t value = ItemValue(d.subspan(pos + 1, size));
        // Moves past the item before it is handled, so each branch below can simply break.
        pos += 1 + size;

        switch (type) {
            case ItemType::Global:
                switch (tag) {
                    case kUsagePage:
                        global.usagePage = uint16_t(value);
                        break;
                    case kReportSize:
                        global.reportSize = value;
                        break;
                    case kReportCount:
                        global.reportCount = value;
                        break;
                    case kReportId:
                        global.reportId = uint8_t(value);
                        break;
                    case kPush:
                        // Push and pop errors return at once, because every later size would rest
                        // on the wrong global state.
                        if (globalStack.size() >= kMaxGlobalStack) {
                            result.error = "global stack overflow";
                            return result;
                        }
                        globalStack.push_back(global);
                        break;
                    case kPop:
                        if (globalStack.empty()) {
                            result.error = "pop without push";
                            return result;
                        }
                        global = globalStack.back();
                        globalStack.pop_back();
                        break;
                    default:
                        break;
                }
                break;
            case ItemType::Local:
                // A four-byte usage brings its own page; a shorter one gets the page in force at
                // this point. Page 0xFF00 with usage 1 is stored as 0xFF000001.
                if (tag == kUsage)
                    usages.push_back(size == 4 ? value
                                               : (uint32_t(global.usagePage) << 16) | value);
                break;
            case ItemType::Main:
                switch (tag) {
                    case kCollection:
                        if (depth == 0) {
                            top.emplace();
                            // The first usage names the collection and later ones are ignored.
                            // Without a usage, the current page is taken with usage 0.
                            const uint32_t usage =
                                usages.empty() ? uint32_t(global.usagePage) << 16 : usages.front();
                            top->collection.usagePage = uint16_t(usage >> 16);
                            top->collection.usage = uint16_t(usage);
                        }
                        ++depth;
                        break;
                    case kEndCollection:
                        if (depth == 0) {
                            result.error = "end collection without collection";
                            return result;
                        }
                        // Only the end that brings the depth back to zero closes the builder. The
                        // ids and the collection are pushed together, so both vectors keep the
                        // same index.
                        if (--depth == 0) {
                            result.inputReportIds.push_back(top->InputIds());
                            result.collections.push_back(top->Finish());
                            top.reset();
                        }
                        break;
                    case kInput:
                    case kOutput:
                    case kFeature: {
                        if (!top) {
                            result.error = "report item outside a collection";
                            return result;
                        }
                        // One id anywhere sets this for the whole descriptor, not just for the
                        // current collection.
                        if (global.reportId != 0) result.usesReportIds = true;
                        const int kind = tag == kInput ? 0 : tag == kOutput ? 1 : 2;
                        // Widened before multiplying, as the 32-bit product could wrap. A size of
                        // 8 and a count of 64 add 512 bits to the report with the current id.
                        top->Add(kind, global.reportId,
                                 uint64_t(global.reportSize) * global.reportCount);
                        break;
                    }
                    default:
                        break;
                }
                // Local items apply to one main item only. Without this, a later collection would
                // take its usage from an earlier one.
                usages.clear();
                break;
            case ItemType::Reserved:
                break;
        }
    }
    // An error already set is kept, since truncation is the real reason for the missing end.
    if (top && result.error.empty()) result.error = "collection not closed";
    if (top) {
        result.inputReportIds.push_back(top->InputIds());
        result.collections.push_back(top->Finish());
    }
    return result;
}

// Digits count only as adjacent pairs, so "0x05,01" gives 05 01, while "5" or "5 1" fails. Empty
// text gives an empty vector, not nullopt.
std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view text) {
    std::vector<uint8_t> bytes;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == ',' || c == '\n' || c == '\r' || c == '\t') {
            ++i;
            continue;
        }
        // Skips the prefix alone; the digits after it are read by the next rounds.
        if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
            i += 2;
            continue;
        }
        if (i + 1 >= text.size()) return std::nullopt;
        const int hi = HexDigit(c);
        const int lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes.push_back(uint8_t(hi * 16 + lo));
        i += 2;
    }
    return bytes;
}
