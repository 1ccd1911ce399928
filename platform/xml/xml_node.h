#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sb {

class XmlDocument;

// A handle to one node of an XML document; empty when it names nothing. Handles keep their
// document alive, so a list of entries stays readable after the document was replaced.
// A handle to a node that was removed must not be used again.
class XmlNode {
 public:
  enum class Type { None, Element, Text, Comment, Other };

  XmlNode() = default;
  XmlNode(std::shared_ptr<XmlDocument> document, void* node)
      : document_(std::move(document)), node_(node) {}

  bool IsEmpty() const { return node_ == nullptr; }
  explicit operator bool() const { return !IsEmpty(); }
  Type GetType() const;
  // Element name; empty for other kinds of node.
  std::string Name() const;
  // Every piece of text below this node, in document order.
  std::string InnerText() const;
  bool HasChildNodes() const;
  std::vector<XmlNode> ChildNodes() const;
  // The first child element of this name.
  XmlNode Child(std::string_view name) const;
  XmlNode Parent() const;
  // Removes a direct child (and everything below it) from the document.
  bool RemoveChild(const XmlNode& child);

  void* Raw() const { return node_; }
  bool operator==(const XmlNode& other) const { return node_ == other.node_; }

 private:
  std::shared_ptr<XmlDocument> document_;
  void* node_ = nullptr;
};

}  // namespace sb
