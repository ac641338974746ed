/*
 * Parses a formula into a tree of shared, unchanging nodes and evaluates that tree against a field
 * lookup and a fixed current time. Parser reads by recursive descent, one method per precedence
 * level from lowest to highest: or, and, not, comparison, sum, product, sign, primary. Evaluator
 * walks the tree: null passes through arithmetic and not, equals only null in comparisons, and
 * counts as false in conditions. Type clashes, unknown names, wrong argument counts and division
 * by zero raise AppError. A parsed expression can be evaluated any number of times.
 */
#include "reports/engine/ReportExpression.h"

#include "core/base/AppError.h"
#include "core/base/ValueText.h"
#include "reports/engine/DisplayMask.h"

#include <cmath>

// A Literal keeps its value, a Field its name, Unary and Binary the operator in name and their
// operands in arguments, and a Call the function name as written with its argument nodes.
struct ReportExpression::Node {
    enum class Kind { Literal, Field, Unary, Binary, Call } kind = Kind::Literal;
    QVariant value;
    QString name; // field, function or operator
    std::vector<std::shared_ptr<const Node>> arguments;
};

namespace {

using Node = ReportExpression::Node;
using NodePtr = std::shared_ptr<const Node>;

const QString errorClass = QStringLiteral("ReportExpression");

// Every parse and evaluation error leaves through here as an AppError tagged with errorClass.
[[noreturn]] void fail(const QString& message) {
    throw AppError(message, errorClass);
}

// Nodes are built here and then held as const, so a subtree never changes once made.
NodePtr make(Node::Kind kind, QVariant value, QString name, std::vector<NodePtr> arguments = {}) {
    auto node = std::make_shared<Node>();
    node->kind = kind;
    node->value = std::move(value);
    node->name = std::move(name);
    node->arguments = std::move(arguments);
    return node;
}

bool isDate(const QVariant& v) {
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

bool isText(const QVariant& v) {
    return v.typeId() == QMetaType::QString;
}

// A date becomes the start of its day, so dates and date-times compare and subtract on one scale.
QDateTime dateTimeOf(const QVariant& v) {
    return v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

// Text stays as it is; any other value goes through ValueText::of, which is how + joins a text
// with a number or a date.
QString textOf(const QVariant& v) {
    return isText(v) ? v.toString() : ValueText::of(v);
}

QString kindName(const QVariant& v) {
    if (DisplayMask::isNumber(v))
        return QStringLiteral("número");
    if (isDate(v))
        return QStringLiteral("data");
    if (v.typeId() == QMetaType::Bool)
        return QStringLiteral("lógico");
    return QStringLiteral("texto");
}

[[noreturn]] void mismatch(const QString& op, const QVariant& a, const QVariant& b) {
    fail(QStringLiteral("Operação \"%1\" inválida entre %2 e %3.").arg(op, kindName(a), kindName(b)));
}

// A null argument counts as zero, so Copy('abc', x, 2) with x null reads from position 0 and gives
// an empty text.
double numberOf(const QVariant& v, const QString& function) {
    if (DisplayMask::isNumber(v))
        return v.toDouble();
    if (v.isNull())
        return 0;
    fail(QStringLiteral("A função %1 espera um número e recebeu %2.").arg(function, kindName(v)));
}

// Null is false and a number is true when it is not zero; a text or a date raises an error.
bool truth(const QVariant& v) {
    if (v.isNull())
        return false;
    if (DisplayMask::isNumber(v))
        return v.toDouble() != 0;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    fail(QStringLiteral("Uma condição deve ser lógica e recebeu %1.").arg(kindName(v)));
}

} // namespace

// Each method consumes what it recognizes and leaves at just after it; blanks between tokens are
// skipped by takeSymbol and takeWord.
class ReportExpression::Parser {
public:
    explicit Parser(const QString& text) : text(text) {}

    // Anything left after the top-level expression, such as a stray ')' or a second value, is
    // reported at its position.
    NodePtr parseAll() {
        NodePtr node = orExpression();
        skipBlanks();
        if (at < text.size())
            syntax(QStringLiteral("\"%1\" inesperado").arg(text[at]));
        return node;
    }

private:
    // Positions count from one, so an error at the first character reports position 1.
    [[noreturn]] void syntax(const QString& what) const {
        fail(QStringLiteral("Fórmula inválida na posição %1: %2.").arg(at + 1).arg(what));
    }

    void skipBlanks() {
        while (at < text.size() && text[at].isSpace())
            ++at;
    }

    // Blanks are skipped even when the symbol does not match, leaving at on the next token either
    // way.
    bool takeSymbol(const QString& symbol) {
        skipBlanks();
        if (text.mid(at, symbol.size()) != symbol)
            return false;
        at += symbol.size();
        return true;
    }

    // A word (and, or, not) not followed by more letters of a name.
    bool takeWord(const QString& word) {
        skipBlanks();
        if (text.mid(at, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype end = at + word.size();
        // This keeps 'order' from reading as the word or and 'andy' from reading as and.
        if (end < text.size() && (text[end].isLetterOrNumber() || text[end] == QLatin1Char('_')))
            return false;
        at = end;
        return true;
    }

    NodePtr binary(const QString& op, NodePtr left, NodePtr right) {
        return make(Node::Kind::Binary, {}, op, {std::move(left), std::move(right)});
    }

    // Left-associative: a or b or c builds (a or b) or c.
    NodePtr orExpression() {
        NodePtr node = andExpression();
        while (takeWord(QStringLiteral("or")))
            node = binary(QStringLiteral("or"), node, andExpression());
        return node;
    }

    NodePtr andExpression() {
        NodePtr node = notExpression();
        while (takeWord(QStringLiteral("and")))
            node = binary(QStringLiteral("and"), node, notExpression());
        return node;
    }

    // not binds looser than comparison, so not a = b reads as not (a = b); it may repeat, as in
    // not not x.
    NodePtr notExpression() {
        if (takeWord(QStringLiteral("not")))
            return make(Node::Kind::Unary, {}, QStringLiteral("not"), {notExpression()});
        return comparison();
    }

    // Only one comparison is taken: in a < b < c the second '<' is left over, and parseAll reports
    // it as unexpected.
    NodePtr comparison() {
        NodePtr node = sum();
        // Two-character operators are tried first, so <= and <> are not read as < followed by = or
        // >.
        for (const char* op : {"<>", "<=", ">=", "=", "<", ">"}) {
            if (takeSymbol(QLatin1String(op)))
                return binary(QLatin1String(op), node, sum());
        }
        return node;
    }

    NodePtr sum() {
        NodePtr node = product();
        for (;;) {
            if (takeSymbol(QStringLiteral("+")))
                node = binary(QStringLiteral("+"), node, product());
            else if (takeSymbol(QStringLiteral("-")))
                node = binary(QStringLiteral("-"), node, product());
            else
                return node;
        }
    }

    // * and / bind tighter than + and -, and each pair groups from the left, so 8 / 4 / 2 gives 1.
    NodePtr product() {
        NodePtr node = unary();
        for (;;) {
            if (takeSymbol(QStringLiteral("*")))
                node = binary(QStringLiteral("*"), node, unary());
            else if (takeSymbol(QStringLiteral("/")))
                node = binary(QStringLiteral("/"), node, unary());
            else
                return node;
        }
    }

    // Signs may stack: --3 negates -3, and a leading + adds no node.
    NodePtr unary() {
        if (takeSymbol(QStringLiteral("-")))
            return make(Node::Kind::Unary, {}, QStringLiteral("-"), {unary()});
        if (takeSymbol(QStringLiteral("+")))
            return unary();
        return primary();
    }

    // The first character decides: '(' opens a nested full expression, a digit a number, a quote a
    // text, a letter or underscore a name; anything else, a leading '.' included, is an error.
    NodePtr primary() {
        skipBlanks();
        if (at >= text.size())
            syntax(QStringLiteral("a fórmula terminou antes do fim"));
        const QChar c = text[at];
        if (c == QLatin1Char('(')) {
            ++at;
            NodePtr node = orExpression();
            if (!takeSymbol(QStringLiteral(")")))
                syntax(QStringLiteral("falta \")\""));
            return node;
        }
        if (c.isDigit())
            return number();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            return string();
        if (c.isLetter() || c == QLatin1Char('_'))
            return nameOrCall();
        syntax(QStringLiteral("\"%1\" inesperado").arg(c));
    }

    NodePtr number() {
        const qsizetype start = at;
        while (at < text.size() && (text[at].isDigit() || text[at] == QLatin1Char('.')))
            ++at;
        bool ok = false;
        const double value = text.mid(start, at - start).toDouble(&ok);
        if (!ok) {
            at = start;
            syntax(QStringLiteral("número mal escrito"));
        }
        return make(Node::Kind::Literal, value, {});
    }

    // Either quote may open a text and only the same kind closes it, so a double quote inside
    // single quotes is kept as it is; 'it''s' reads as it's.
    NodePtr string() {
        const QChar quote = text[at];
        const qsizetype start = at++;
        QString value;
        for (;;) {
            if (at >= text.size()) {
                // An unclosed text is reported at its opening quote, not at the end of the
                // formula.
                at = start;
                syntax(QStringLiteral("texto sem as aspas de fechamento"));
            }
            if (text[at] == quote) {
                // A doubled quote stands for the quote itself.
                if (at + 1 < text.size() && text[at + 1] == quote) {
                    value += quote;
                    at += 2;
                    continue;
                }
                ++at;
                return make(Node::Kind::Literal, value, {});
            }
            value += text[at++];
        }
    }

    // Dots belong to the name, so QUERY.FIELD reads as one field name; True and False in any case
    // become booleans, and a name followed by '(' becomes a call.
    NodePtr nameOrCall() {
        const qsizetype start = at;
        while (at < text.size() &&
               (text[at].isLetterOrNumber() || text[at] == QLatin1Char('_') || text[at] == QLatin1Char('.')))
            ++at;
        const QString name = text.mid(start, at - start);
        if (name.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            return make(Node::Kind::Literal, true, {});
        if (name.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
            return make(Node::Kind::Literal, false, {});
        if (!takeSymbol(QStringLiteral("(")))
            return make(Node::Kind::Field, {}, name);
        std::vector<NodePtr> arguments;
        // Empty parentheses, as in Now(), give a call with no arguments; otherwise the arguments
        // are full expressions separated by commas.
        if (!takeSymbol(QStringLiteral(")"))) {
            do {
                arguments.push_back(orExpression());
            } while (takeSymbol(QStringLiteral(",")));
            if (!takeSymbol(QStringLiteral(")")))
                syntax(QStringLiteral("falta \")\" depois dos parâmetros de %1").arg(name));
        }
        return make(Node::Kind::Call, {}, name, std::move(arguments));
    }

    // Only a reference is kept, so the text must outlive the parser, as it does within parse().
    const QString& text;
    qsizetype at = 0;
};

// References to the caller's lookup and time are held, so an evaluator lives only for one
// evaluate() call.
class ReportExpression::Evaluator {
public:
    Evaluator(const Fields& fields, const QDateTime& now) : fields(fields), now(now) {}

    QVariant value(const Node& node) const {
        switch (node.kind) {
        case Node::Kind::Literal:
            return node.value;
        case Node::Kind::Field:
            return field(node.name);
        case Node::Kind::Unary:
            return unary(node);
        case Node::Kind::Binary:
            return binary(node);
        case Node::Kind::Call:
            return call(node);
        }
        return {};
    }

private:
    // Lookup order is the name as written, then the part after the last dot, then Date, Time and
    // Now; a field called Date therefore wins over the current date.
    QVariant field(const QString& name) const {
        if (std::optional<QVariant> found = fields ? fields(name) : std::nullopt)
            return *found;
        // A name given with its dataset ("QUERY.FIELD") stands for the field.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0 && fields) {
            if (std::optional<QVariant> found = fields(name.mid(dot + 1)))
                return *found;
        }
        // Date, Time and Now may be written without parentheses.
        const QString lower = name.toLower();
        if (lower == QStringLiteral("date"))
            return now.date();
        if (lower == QStringLiteral("time"))
            return now.time();
        if (lower == QStringLiteral("now"))
            return now;
        fail(QStringLiteral("Campo desconhecido na fórmula: %1.").arg(name));
    }

    // not of null stays null; minus needs a number and always gives a double.
    QVariant unary(const Node& node) const {
        const QVariant operand = value(*node.arguments[0]);
        if (node.name == QStringLiteral("not"))
            return operand.isNull() ? QVariant() : QVariant(!truth(operand));
        if (operand.isNull())
            return {};
        if (!DisplayMask::isNumber(operand))
            fail(QStringLiteral("Operação \"-\" inválida para %1.").arg(kindName(operand)));
        return -operand.toDouble();
    }

    // and and or look at the right side only when the left does not decide, so false and x never
    // evaluates x; null counts as false here instead of passing through.
    QVariant binary(const Node& node) const {
        const QString& op = node.name;
        if (op == QStringLiteral("and") || op == QStringLiteral("or")) {
            const bool left = truth(value(*node.arguments[0]));
            if (op == QStringLiteral("and") ? !left : left)
                return left;
            return truth(value(*node.arguments[1]));
        }
        const QVariant a = value(*node.arguments[0]);
        const QVariant b = value(*node.arguments[1]);
        // Every operator starting with =, < or > is a comparison, and comparisons run before the
        // null check because they define their own result for null.
        if (op.size() <= 2 &&
            (op[0] == QLatin1Char('=') || op[0] == QLatin1Char('<') || op[0] == QLatin1Char('>')))
            return compare(op, a, b);
        // Null on either side of + - * / makes the result null.
        if (a.isNull() || b.isNull())
            return {};
        if (op == QStringLiteral("+"))
            return add(a, b);
        if (op == QStringLiteral("-"))
            return subtract(a, b);
        if (!DisplayMask::isNumber(a) || !DisplayMask::isNumber(b))
            mismatch(op, a, b);
        if (op == QStringLiteral("*"))
            return a.toDouble() * b.toDouble();
        if (b.toDouble() == 0)
            fail(QStringLiteral("Divisão por zero na fórmula."));
        return a.toDouble() / b.toDouble();
    }

    // A text on either side makes + a join of both as text; a number added to a date, in either
    // order, moves the date by that many days.
    static QVariant add(const QVariant& a, const QVariant& b) {
        if (isText(a) || isText(b))
            return textOf(a) + textOf(b);
        if (DisplayMask::isNumber(a) && DisplayMask::isNumber(b))
            return a.toDouble() + b.toDouble();
        if (isDate(a) && DisplayMask::isNumber(b))
            return shifted(a, b.toDouble());
        if (DisplayMask::isNumber(a) && isDate(b))
            return shifted(b, a.toDouble());
        mismatch(QStringLiteral("+"), a, b);
    }

    static QVariant subtract(const QVariant& a, const QVariant& b) {
        if (DisplayMask::isNumber(a) && DisplayMask::isNumber(b))
            return a.toDouble() - b.toDouble();
        if (isDate(a) && DisplayMask::isNumber(b))
            return shifted(a, -b.toDouble());
        // Two dates subtract to a number of days, with a fraction when their times differ: noon of
        // one day minus midnight of the day before gives 1.5.
        if (isDate(a) && isDate(b))
            return dateTimeOf(b).msecsTo(dateTimeOf(a)) / 86400000.0;
        mismatch(QStringLiteral("-"), a, b);
    }

    // A date moved by a number of days (fractions are parts of a day).
    static QVariant shifted(const QVariant& date, double days) {
        // A whole number of days keeps a plain date a date; a fraction turns it into a date-time,
        // so a date plus 0.5 gives noon of that day, rounded to the millisecond.
        if (date.typeId() == QMetaType::QDate && days == std::floor(days))
            return date.toDate().addDays(qint64(days));
        return dateTimeOf(date).addMSecs(qint64(std::llround(days * 86400000.0)));
    }

    // Null equals only null, and any ordering test involving a null is false, so null < 1 and null
    // >= 1 are both false.
    static QVariant compare(const QString& op, const QVariant& a, const QVariant& b) {
        if (a.isNull() || b.isNull()) {
            const bool same = a.isNull() && b.isNull();
            if (op == QStringLiteral("="))
                return same;
            if (op == QStringLiteral("<>"))
                return !same;
            return false;
        }
        // order is negative, zero or positive as a is below, equal to or above b; texts compare
        // with case counting, false sorts before true, and mixed kinds such as a number against a
        // text raise an error.
        int order = 0;
        if (DisplayMask::isNumber(a) && DisplayMask::isNumber(b))
            order = a.toDouble() < b.toDouble() ? -1 : (a.toDouble() > b.toDouble() ? 1 : 0);
        else if (isDate(a) && isDate(b))
            order = dateTimeOf(a) < dateTimeOf(b) ? -1 : (dateTimeOf(a) > dateTimeOf(b) ? 1 : 0);
        else if (isText(a) && isText(b))
            order = a.toString().compare(b.toString());
        else if (a.typeId() == QMetaType::Bool && b.typeId() == QMetaType::Bool)
            order = int(a.toBool()) - int(b.toBool());
        else
            mismatch(op, a, b);
        if (op == QStringLiteral("="))
            return order == 0;
        if (op == QStringLiteral("<>"))
            return order != 0;
        if (op == QStringLiteral("<"))
            return order < 0;
        if (op == QStringLiteral(">"))
            return order > 0;
        if (op == QStringLiteral("<="))
            return order <= 0;
        return order >= 0;
    }

    // The count is checked before any argument is evaluated, so a wrong count is reported even
    // where an argument would fail.
    void expectCount(const Node& node, std::size_t count) const {
        if (node.arguments.size() != count) {
            fail(QStringLiteral("A função %1 espera %2 parâmetro(s) e recebeu %3.")
                     .arg(node.name)
                     .arg(count)
                     .arg(node.arguments.size()));
        }
    }

    QVariant argument(const Node& node, std::size_t index) const { return value(*node.arguments[index]); }

    // Names compare in lower case; If evaluates only the chosen branch, so If(x = 0, 0, 1 / x)
    // never divides by zero.
    QVariant call(const Node& node) const {
        const QString name = node.name.toLower();
        if (name == QStringLiteral("if") || name == QStringLiteral("iif")) {
            expectCount(node, 3);
            return truth(argument(node, 0)) ? argument(node, 1) : argument(node, 2);
        }
        if (name == QStringLiteral("date") || name == QStringLiteral("now") ||
            name == QStringLiteral("time")) {
            expectCount(node, 0);
            if (name == QStringLiteral("date"))
                return now.date();
            return name == QStringLiteral("now") ? QVariant(now) : QVariant(now.time());
        }
        if (name == QStringLiteral("copy")) {
            expectCount(node, 3);
            const QString text = textOf(argument(node, 0));
            const int start = int(numberOf(argument(node, 1), node.name));
            const int count = int(numberOf(argument(node, 2), node.name));
            // Copy counts from 1 and truncates its numbers: Copy('abcdef', 2, 3) gives 'bcd'; a
            // start below 1 or a negative count gives an empty text, and a count past the end
            // stops at the end.
            return start < 1 || count < 0 ? QString() : text.mid(start - 1, count);
        }
        if (name == QStringLiteral("formatfloat") || name == QStringLiteral("formatdatetime"))
            return format(node, name == QStringLiteral("formatfloat"));
        return oneArgument(node, name);
    }

    // The mask comes first and the value second; a null value gives an empty text before any type
    // check.
    QVariant format(const Node& node, bool number) const {
        expectCount(node, 2);
        const QString mask = textOf(argument(node, 0));
        const QVariant v = argument(node, 1);
        if (v.isNull())
            return QString();
        if (number)
            return DisplayMask::formatNumber(mask, numberOf(v, node.name));
        if (!isDate(v))
            fail(QStringLiteral("A função %1 espera uma data e recebeu %2.").arg(node.name, kindName(v)));
        return DisplayMask::formatDateTime(mask, dateTimeOf(v));
    }

    // Known names are checked before the argument count, so an unknown function is reported as
    // unknown whatever it was given.
    QVariant oneArgument(const Node& node, const QString& name) const {
        static const QStringList known = {QStringLiteral("trim"),       QStringLiteral("upper"),
                                          QStringLiteral("lower"),      QStringLiteral("length"),
                                          QStringLiteral("str"),        QStringLiteral("inttostr"),
                                          QStringLiteral("floattostr"), QStringLiteral("day"),
                                          QStringLiteral("month"),      QStringLiteral("year")};
        if (!known.contains(name))
            fail(QStringLiteral("Função desconhecida na fórmula: %1.").arg(node.name));
        expectCount(node, 1);
        const QVariant v = argument(node, 0);
        if (name == QStringLiteral("day") || name == QStringLiteral("month") ||
            name == QStringLiteral("year")) {
            if (v.isNull())
                return {};
            if (!isDate(v))
                fail(QStringLiteral("A função %1 espera uma data e recebeu %2.").arg(node.name, kindName(v)));
            // Null passes through as null; the day, month or year comes back as an int, while
            // Length gives a double.
            const QDate date = dateTimeOf(v).date();
            return name == QStringLiteral("day")
                       ? date.day()
                       : (name == QStringLiteral("month") ? date.month() : date.year());
        }
        if (name == QStringLiteral("inttostr"))
            return QString::number(std::llround(numberOf(v, node.name)));
        if (name == QStringLiteral("str") || name == QStringLiteral("floattostr"))
            return textOf(v);
        const QString text = textOf(v);
        if (name == QStringLiteral("trim"))
            return text.trimmed();
        if (name == QStringLiteral("upper"))
            return text.toUpper();
        if (name == QStringLiteral("lower"))
            return text.toLower();
        // The only name left to reach here is length, the character count of the value's text.
        return double(text.size());
    }

    const Fields& fields;
    const QDateTime& now;
};

ReportExpression::ReportExpression(QString text, std::shared_ptr<const Node> root)
    : text_(std::move(text)), root_(std::move(root)) {
}

// A blank formula is refused up front, so its message says it is empty rather than that it ended
// too soon.
ReportExpression ReportExpression::parse(const QString& text) {
    if (text.trimmed().isEmpty())
        fail(QStringLiteral("A fórmula está vazia."));
    Parser parser(text);
    return ReportExpression(text, parser.parseAll());
}

// A fresh evaluator per call lets one parsed expression run for every record with a different
// lookup.
QVariant ReportExpression::evaluate(const Fields& fields, const QDateTime& now) const {
    return Evaluator(fields, now).value(*root_);
}
