#include "CatalogueModel.h"

#include <algorithm>

namespace {
const std::vector<NodeId> kNoChildren;
}

std::vector<NodeId>* CatalogueModel::ChildList(NodeId id) {
    if (id == kNoNode)
        return &top_;
    auto it = nodes_.find(id);
    return it == nodes_.end() ? nullptr : &it->second.children;
}

NodeId CatalogueModel::Append(NodeId parent, CatalogueNode node) {
    return Insert(parent, static_cast<std::size_t>(-1), std::move(node));
}

NodeId CatalogueModel::Insert(NodeId parent, std::size_t index, CatalogueNode node) {
    std::vector<NodeId>* list = ChildList(parent);
    if (list == nullptr)
        return kNoNode;
    NodeId id = nextId_++;
    index = std::min(index, list->size());
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), id);
    Slot& slot = nodes_[id];
    slot.node = std::move(node);
    slot.parent = parent;
    ++revision_;
    return id;
}

void CatalogueModel::Drop(NodeId id) {
    auto it = nodes_.find(id);
    if (it == nodes_.end())
        return;
    std::vector<NodeId> children = std::move(it->second.children);
    nodes_.erase(it);
    for (NodeId child : children) Drop(child);
}

void CatalogueModel::Remove(NodeId id) {
    auto it = nodes_.find(id);
    if (it == nodes_.end())
        return;
    std::vector<NodeId>* siblings = ChildList(it->second.parent);
    if (siblings != nullptr)
        siblings->erase(std::remove(siblings->begin(), siblings->end(), id), siblings->end());
    Drop(id);
    ++revision_;
}

void CatalogueModel::RemoveChildren(NodeId id) {
    std::vector<NodeId>* list = ChildList(id);
    if (list == nullptr || list->empty())
        return;
    std::vector<NodeId> children = std::move(*list);
    list->clear();
    for (NodeId child : children) Drop(child);
    ++revision_;
}

void CatalogueModel::Clear() {
    nodes_.clear();
    top_.clear();
    ++revision_;
}

const CatalogueNode* CatalogueModel::Find(NodeId id) const {
    auto it = nodes_.find(id);
    return it == nodes_.end() ? nullptr : &it->second.node;
}

CatalogueNode* CatalogueModel::Find(NodeId id) {
    auto it = nodes_.find(id);
    return it == nodes_.end() ? nullptr : &it->second.node;
}

NodeId CatalogueModel::Parent(NodeId id) const {
    auto it = nodes_.find(id);
    return it == nodes_.end() ? kNoNode : it->second.parent;
}

const std::vector<NodeId>& CatalogueModel::Children(NodeId id) const {
    if (id == kNoNode)
        return top_;
    auto it = nodes_.find(id);
    return it == nodes_.end() ? kNoChildren : it->second.children;
}
