// The nodes of one tree of the library panel and their order. Each node has
// an id that stays the same for the node's life and is never given to another
// node (not even after Clear), so a widget or a late answer that names a
// removed node finds nothing. Not thread-safe: the owner's thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "CatalogueNode.h"

using NodeId = std::uint64_t;
inline constexpr NodeId kNoNode = 0;  // also names the invisible top of the tree

class CatalogueModel {
public:
    // Inserts node as the last child of parent (kNoNode: top level); kNoNode
    // when parent does not exist.
    NodeId Append(NodeId parent, CatalogueNode node);
    // Inserts at position index among parent's children (clamped).
    NodeId Insert(NodeId parent, std::size_t index, CatalogueNode node);
    // Removes the node and everything below it.
    void Remove(NodeId id);
    void RemoveChildren(NodeId id);
    void Clear();

    const CatalogueNode* Find(NodeId id) const;
    CatalogueNode* Find(NodeId id);
    NodeId Parent(NodeId id) const;
    // Children in order; kNoNode gives the top level. Empty for an unknown id.
    const std::vector<NodeId>& Children(NodeId id) const;
    std::size_t Size() const { return nodes_.size(); }
    // Counts every change; a view redraws when it moved. Touch() counts a
    // change made through Find() (a record or flag edited in place).
    std::uint64_t Revision() const { return revision_; }
    void Touch() { ++revision_; }

private:
    struct Slot {
        CatalogueNode node;
        NodeId parent = kNoNode;
        std::vector<NodeId> children;
    };
    std::vector<NodeId>* ChildList(NodeId id);
    void Drop(NodeId id);

    std::unordered_map<NodeId, Slot> nodes_;
    std::vector<NodeId> top_;
    NodeId nextId_ = 1;
    std::uint64_t revision_ = 0;
};
