/*
 * Undo and redo pass one callback the two stored states in opposite order.
 */
#include "listchange.h"

#include <utility>

ListChange::ListChange(const QString &text, ListState before, ListState after, Apply apply)
    : QUndoCommand(text)
    , m_before(std::move(before))
    , m_after(std::move(after))
    , m_apply(std::move(apply))
{ }

void ListChange::undo()
{
    m_apply(m_before, m_after);
}

void ListChange::redo()
{
    if (m_pushed) {
        // Cleared here so that later redos reach m_apply.
        m_pushed = false;
        return;
    }
    m_apply(m_after, m_before);
}
