// The home screen's first steps card, shown while no universe is open.
import "./chrome.css";
export function UniverseBasicsCard({
  onCreate,
  onOpen,
}: {
  onCreate(): void;
  onOpen(): void;
}) {
  return (
    <section
      className="hm-card universe-basics-card hm-basics"
      aria-labelledby="hm-basics-heading"
    >
      <p className="hm-eyebrow">Primeros pasos</p>
      <h3 id="hm-basics-heading">Tu universo vive en una carpeta</h3>
      <p>
        Elige una carpeta local. Allí vivirán tus notas Markdown, carpetas,
        archivos <code>.orvanel</code> y las historias de Brindlewick.
      </p>
      <div className="hm-home-actions universe-basics-actions">
        <button
          type="button"
          className="vorne-button primary"
          onClick={onCreate}
        >
          Crear universo
        </button>
        <button type="button" className="vorne-button" onClick={onOpen}>
          Abrir universo existente
        </button>
      </div>
    </section>
  );
}
