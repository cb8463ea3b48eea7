#include "text/Catalogue.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "core/TextUtil.h"
#include "text/XmlDocument.h"

namespace {

const std::string kEmpty;
std::atomic<TextUseRecorder*> gTextUseRecorder{nullptr};

void NoteUse(std::string_view id) {
    if (TextUseRecorder* recorder = gTextUseRecorder.load(std::memory_order_acquire))
        recorder->TextUsed(id);
}

// The program's caption table, held for the whole run.
TextCatalogue& Table() {
    static TextCatalogue table;
    return table;
}

// A catalogue left to load at the first text asked for.
struct PendingCatalogue {
    std::mutex mutex;
    std::atomic<bool> pending{false};
    std::string path;
    std::function<void()> loaded;
};

PendingCatalogue& Pending() {
    static PendingCatalogue pending;
    return pending;
}

// The table, loaded first when a load was left for now.
TextCatalogue& LoadedTable() {
    PendingCatalogue& p = Pending();
    if (p.pending.load(std::memory_order_acquire)) {
        std::function<void()> loaded;
        {
            std::lock_guard lock(p.mutex);
            if (p.pending.load(std::memory_order_relaxed)) {
                Table().Load(p.path);
                loaded = std::move(p.loaded);
                p.pending.store(false, std::memory_order_release);
            }
        }
        if (loaded) loaded();
    }
    return Table();
}

// Enters the first "config" element below the root; false when there is none.
bool EnterGroup(XmlDocument& document, std::string_view group) {
    document.ResetPos();
    return document.FindChildElement(XmlName(group)) && document.EnterChild();
}

}  // namespace

std::u16string LookUpText(XmlDocument& document, std::string_view group, std::string_view id) {
    if (!EnterGroup(document, group) || !document.FindChildElement(XmlName(id))) return {};
    return document.ChildText();
}

bool TextCatalogue::Load(const std::string& path) {
    XmlDocument document;
    const bool read = document.Load(path);
    Fill(document);
    return read;
}

void TextCatalogue::Fill(XmlDocument& document) {
    for (std::string& slot : m_slots) slot.clear();
    if (!EnterGroup(document, "config")) return;
    // One walk over the children instead of one search per id: the first element of each name
    // wins, as a search from the top would find it.
    std::vector<bool> filled(m_slots.size(), false);
    while (document.FindChildElement()) {
        const std::u16string_view name = document.ElementName(document.ChildElement());
        if (name.empty() || name.size() > 64) continue;
        const auto slot = CatalogueSlotOf(Utf16ToUtf8(name));
        if (!slot || filled[*slot] || IsUnloadedSlot(*slot)) continue;
        filled[*slot] = true;
        m_slots[*slot] = Utf16ToUtf8(document.ChildText());
    }
}

const std::string& TextCatalogue::Text(std::string_view id) const {
    const auto slot = CatalogueSlotOf(id);
    return slot ? m_slots[*slot] : kEmpty;
}

const std::string& TextCatalogue::Slot(size_t slot) const {
    return slot < m_slots.size() ? m_slots[slot] : kEmpty;
}

bool LoadTextCatalogue(const std::string& path) {
    PendingCatalogue& p = Pending();
    std::lock_guard lock(p.mutex);
    p.pending.store(false, std::memory_order_release);
    p.loaded = nullptr;
    return Table().Load(path);
}

void LoadTextCatalogueWhenUsed(const std::string& path, std::function<void()> loaded) {
    PendingCatalogue& p = Pending();
    std::lock_guard lock(p.mutex);
    p.path = path;
    p.loaded = std::move(loaded);
    p.pending.store(true, std::memory_order_release);
}

const std::string& Tc(std::string_view id) {
    NoteUse(id);
    return LoadedTable().Text(id);
}

const std::string& TcNum(std::string_view stem, int n) {
    std::string id(stem);
    id += std::to_string(n);
    NoteUse(id);
    return LoadedTable().Text(id);
}

const TextCatalogue& CaptionTable() {
    return LoadedTable();
}

void SetTextUseRecorder(TextUseRecorder* recorder) {
    gTextUseRecorder.store(recorder, std::memory_order_release);
}
