#include "CatalogueNode.h"

#include "RecordText.h"

namespace {

struct IdOf {
    const char* operator()(const std::monostate&) const { return ""; }
    const char* operator()(const std::string&) const { return ""; }
    const char* operator()(const SearchSummaryInfo&) const { return ""; }
    const char* operator()(const SearchHitInfo& r) const { return r.vid; }
    template <typename R>
    const char* operator()(const R& r) const {
        return r.id;
    }
};

struct UrlOf {
    const char* operator()(const std::monostate&) const { return ""; }
    const char* operator()(const std::string&) const { return ""; }
    const char* operator()(const SearchSummaryInfo&) const { return ""; }
    template <typename R>
    const char* operator()(const R& r) const {
        return r.url;
    }
};

struct TextOf {
    std::string operator()(const std::monostate&) const { return {}; }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const SearchSummaryInfo&) const { return {}; }
    template <typename R>
    std::string operator()(const R& r) const {
        return r.title;
    }
};

}  // namespace

const char* CatalogueNode::Id() const {
    return std::visit(IdOf{}, payload);
}

const char* CatalogueNode::Url() const {
    return std::visit(UrlOf{}, payload);
}

std::string CatalogueNode::Text() const {
    return std::visit(TextOf{}, payload);
}

CatalogueNode MakePlaceholderNode() {
    return MakeTextNode(NodeKind::Placeholder, zavo::Utf8ToGbk(kPlaceholderText));
}

CatalogueNode MakeTextNode(NodeKind kind, const std::string& gbkText) {
    CatalogueNode node;
    node.kind = kind;
    node.payload = gbkText;
    return node;
}
