#pragma once
#include <QMainWindow>

class QMdiArea;

namespace qv {

// The main window: MDI area holding one editor window per open pratica.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    QMdiArea *mdiArea() const { return mdi_; }

private:
    QMdiArea *mdi_;
};

} // namespace qv
