#pragma once
// Named character references: the HTML 4 entity set plus apos.
#include <span>
#include <string_view>

struct HtmlEntity {
    std::string_view name;
    char32_t codePoint;
};

// Every entity, sorted by name.
std::span<const HtmlEntity> HtmlEntities();

// The character of an entity name, matched exactly ("eacute" and "Eacute" differ); 0 when the
// name is not an entity.
char32_t FindHtmlEntity(std::string_view name);
