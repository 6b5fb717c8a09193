// An editable element inside the editor (a table cell, the document's title) that behaves as a
// text field: it is an editing host within the editor's own, and the browser would otherwise carry
// select-all, the caret and a dragged selection on into the note around it.

/** Selects the field's text, or puts the caret at its end. */
export function selectFieldText(field: HTMLElement, whole: boolean): void {
  const selection = field.ownerDocument.getSelection();
  if (!selection) return;
  const range = field.ownerDocument.createRange();
  range.selectNodeContents(field);
  if (!whole) range.collapse(false);
  selection.removeAllRanges();
  selection.addRange(range);
}

// Caret keys: the direction and the step they move by, plain and with Ctrl (or Command).
const caretKeys: Readonly<Record<string, readonly [string, string, string]>> = {
  ArrowLeft: ["left", "character", "word"],
  ArrowRight: ["right", "character", "word"],
  ArrowUp: ["backward", "line", "line"],
  ArrowDown: ["forward", "line", "line"],
  Home: ["backward", "lineboundary", "documentboundary"],
  End: ["forward", "lineboundary", "documentboundary"],
  PageUp: ["backward", "documentboundary", "documentboundary"],
  PageDown: ["forward", "documentboundary", "documentboundary"],
};

/** The field's start or end, whichever side of it `node` lies on. */
function fieldEdge(field: HTMLElement, node: Node): number {
  return field.compareDocumentPosition(node) & Node.DOCUMENT_POSITION_FOLLOWING
    ? field.childNodes.length
    : 0;
}

/** Keeps the selection's moving end inside the field: the caret or a selection dragged from it. */
function keepSelectionIn(
  field: HTMLElement,
  anchor: Node,
  anchorOffset: number,
): void {
  const selection = field.ownerDocument.getSelection();
  const focus = selection?.focusNode;
  if (!selection || !focus || field.contains(focus)) return;
  const edge = fieldEdge(field, focus);
  if (document.activeElement !== field) field.focus();
  if (selection.isCollapsed || !field.contains(anchor))
    selection.collapse(field, edge);
  else selection.setBaseAndExtent(anchor, anchorOffset, field, edge);
}

/** Moves the selection for a caret key without leaving the field; false for any other key. */
function moveInField(field: HTMLElement, event: KeyboardEvent): boolean {
  const move = caretKeys[event.key];
  const selection = field.ownerDocument.getSelection();
  if (!move || event.altKey || !selection?.anchorNode) return false;
  const [direction, plainStep, ctrlStep] = move;
  const step = event.ctrlKey || event.metaKey ? ctrlStep : plainStep;
  const { anchorNode, anchorOffset } = selection;
  // The field is the whole text being edited: its start and end stand for the document's.
  if (step === "documentboundary") {
    const edge = direction === "forward" ? field.childNodes.length : 0;
    if (event.shiftKey)
      selection.setBaseAndExtent(anchorNode, anchorOffset, field, edge);
    else selection.collapse(field, edge);
  } else selection.modify(event.shiftKey ? "extend" : "move", direction, step);
  keepSelectionIn(field, anchorNode, anchorOffset);
  return true;
}

/**
 * Handles select-all and the caret keys as a text field does; true when `event` was one of them
 * (its default is then prevented).
 */
export function fieldKey(field: HTMLElement, event: KeyboardEvent): boolean {
  // Select-all would reach past the field into the note (the browser selects up to the outermost
  // editable element).
  if (
    (event.ctrlKey || event.metaKey) &&
    !event.altKey &&
    !event.shiftKey &&
    event.key.toLowerCase() === "a"
  ) {
    event.preventDefault();
    event.stopPropagation();
    selectFieldText(field, true);
    return true;
  }
  if (!moveInField(field, event)) return false;
  event.preventDefault();
  return true;
}

/** While the field has the focus, a selection dragged out of it stays in it. */
export function keepSelectionWithin(field: HTMLElement): void {
  const keep = () => {
    const selection = field.ownerDocument.getSelection();
    if (selection?.anchorNode && field.contains(selection.anchorNode))
      keepSelectionIn(field, selection.anchorNode, selection.anchorOffset);
  };
  field.addEventListener("focus", () =>
    field.ownerDocument.addEventListener("selectionchange", keep),
  );
  field.addEventListener("blur", () =>
    field.ownerDocument.removeEventListener("selectionchange", keep),
  );
}
