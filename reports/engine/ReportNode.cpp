/*
 * Builds and queries the tree of report objects: each node owns its children through unique_ptr
 * and keeps a raw pointer back to its parent, which add and adopt keep in step. newReport makes a
 * root that sets every font attribute. font and fontColor walk up through the parents until an
 * attribute is set. find searches a subtree by name, and the kind tests group object kinds into
 * the families the property setters check.
 */
#include "reports/engine/ReportNode.h"

#include <algorithm>

ReportNode::ReportNode(ObjectKind kind, QString name) : kind_(kind), name_(std::move(name)) {
    // Controls that show a text fit it unless told otherwise; containers and pictures keep their size.
    autoSize = isTextControl();
    if (kind == ObjectKind::Report) {
        // A report has the size of its paper unless it is given one.
    } else if (isContainer()) {
        height = 25;
    } else {
        // Every other control starts at 65 by 17 pixels.
        width = 65;
        height = 17;
    }
}

std::unique_ptr<ReportNode> ReportNode::newReport(const QString& name) {
    auto report = std::make_unique<ReportNode>(ObjectKind::Report, name);
    // Every font attribute is set here, so font() and fontColor() of any node below this root find
    // each attribute at some level.
    report->landscape = true;
    report->margins = {10, 10, 10, 10};
    report->fontSettings.family = QStringLiteral("Arial");
    report->fontSettings.pointSize = 10;
    report->fontSettings.bold = false;
    report->fontSettings.italic = false;
    report->fontSettings.underline = false;
    report->fontSettings.color = QColor(Qt::black);
    return report;
}

ReportNode& ReportNode::add(ObjectKind kind, const QString& name) {
    children_.push_back(std::make_unique<ReportNode>(kind, name));
    children_.back()->parent_ = this;
    return *children_.back();
}

void ReportNode::adopt(ReportNode& node) {
    ReportNode* from = node.parent_;
    // A root, or a node already held here, is left where it is. Any other node is taken to be in
    // its parent's children_, which add and adopt keep true.
    if (from == nullptr || from == this)
        return;
    auto& siblings = from->children_;
    const auto it = std::find_if(siblings.begin(), siblings.end(),
                                 [&](const auto& child) { return child.get() == &node; });
    // Ownership leaves the old slot before the erase, so only the empty slot is removed and the
    // node itself survives.
    std::unique_ptr<ReportNode> owned = std::move(*it);
    siblings.erase(it);
    owned->parent_ = this;
    children_.push_back(std::move(owned));
}

const ReportNode& ReportNode::root() const {
    const ReportNode* node = this;
    while (node->parent_ != nullptr)
        node = node->parent_;
    return *node;
}

ReportNode* ReportNode::find(const QString& name) {
    // Depth first, this node before its children in order, so among duplicate names the first one
    // met wins.
    if (name_.compare(name, Qt::CaseInsensitive) == 0)
        return this;
    for (const auto& child : children_) {
        if (ReportNode* found = child->find(name))
            return found;
    }
    return nullptr;
}

const ReportNode* ReportNode::find(const QString& name) const {
    return const_cast<ReportNode*>(this)->find(name);
}

bool ReportNode::isContainer() const {
    switch (kind_) {
    case ObjectKind::Report:
    case ObjectKind::Band:
    case ObjectKind::DetailGrid:
    case ObjectKind::Group:
    case ObjectKind::SubDetail:
        return true;
    default:
        return false;
    }
}

bool ReportNode::isDataAware() const {
    switch (kind_) {
    case ObjectKind::DataText:
    case ObjectKind::DataMemo:
    case ObjectKind::DataRichText:
    case ObjectKind::DataImage:
    case ObjectKind::DataResult:
    case ObjectKind::DataBarcode:
        return true;
    default:
        return false;
    }
}

bool ReportNode::isTextControl() const {
    switch (kind_) {
    case ObjectKind::Label:
    case ObjectKind::AngleLabel:
    case ObjectKind::DataText:
    case ObjectKind::Memo:
    case ObjectKind::DataMemo:
    case ObjectKind::RichText:
    case ObjectKind::DataRichText:
    case ObjectKind::SystemInfo:
    case ObjectKind::DataResult:
        return true;
    default:
        return false;
    }
}

QFont ReportNode::font() const {
    // The font is built from the top down, and each level overrides only what it sets. The tests
    // ask whether the optional holds a value, so a bold set to false still overrides: a bold
    // parent with such a child gives a plain child.
    QFont font = parent_ != nullptr ? parent_->font() : QFont(QStringLiteral("Arial"), 10);
    if (fontSettings.family)
        font.setFamily(*fontSettings.family);
    if (fontSettings.pointSize)
        font.setPointSize(*fontSettings.pointSize);
    if (fontSettings.bold)
        font.setBold(*fontSettings.bold);
    if (fontSettings.italic)
        font.setItalic(*fontSettings.italic);
    if (fontSettings.underline)
        font.setUnderline(*fontSettings.underline);
    return font;
}

QColor ReportNode::fontColor() const {
    // Unlike font(), the colour is taken whole from the nearest node that sets one.
    if (fontSettings.color)
        return *fontSettings.color;
    return parent_ != nullptr ? parent_->fontColor() : QColor(Qt::black);
}
