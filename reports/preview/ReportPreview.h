#pragma once

#include <QDialog>
#include <QList>

#include <utility>
#include <vector>

class PageView;
class PreparedReport;
struct RelatorioPreparado;
class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;

// The preview of prepared reports (a chain of them shown one after the other): page by page, with zoom,
// and the buttons to print, save and send that its caller switches on.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    enum Button { Print = 1, Save = 2, Send = 4 };

    // The reports are the caller's and must outlive the preview.
    explicit ReportPreview(const QList<const PreparedReport*>& reports, int buttons = Print | Save | Send,
                           QWidget* parent = nullptr);

    // Shows a prepared report saved in our own file; says so when the file cannot be read.
    static void showFile(const QString& fileName, int buttons = Print | Save | Send,
                         QWidget* parent = nullptr);

    // Shows what the report builder prepared (its chain of reports, or the saved report in their place):
    // the programs install this as the builder's preview.
    static void mostraRelatorio(const RelatorioPreparado& relatorio);

    int pageCount() const { return int(pages_.size()); }
    int currentPage() const { return current_; } // from 1
    double scale() const;
    void showPage(int page); // from 1, kept inside the report
    // 0: fit the page, 1: fit the width, 2 and on: the percentages.
    void setZoom(int choice);
    void zoomIn();
    void zoomOut();

    void print();
    void save();
    void send();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static const QList<int>& percentages();
    QToolButton* button(const QString& name, const QString& text, const QString& tip);
    bool navigationKey(int key);
    void refresh();

    QList<const PreparedReport*> reports_;
    std::vector<std::pair<const PreparedReport*, int>> pages_;
    int current_ = 1;
    int zoom_ = 0;
    PageView* view_;
    QScrollArea* area_;
    QSpinBox* pageBox_;
    QLabel* pageTotal_;
    QComboBox* zoomBox_;
};
