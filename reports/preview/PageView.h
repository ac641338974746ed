#pragma once

#include <QWidget>

class PreparedReport;

// One prepared page drawn by the report painter at a scale (1: its size on paper).
class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    void show(const PreparedReport* report, int page, double scale);
    double scale() const { return scale_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PreparedReport* report_ = nullptr;
    int page_ = 0;
    double scale_ = 1;
};
