import type { StoryProject } from "../model/project";

export interface ProjectDataDrawerProps {
  readonly project: StoryProject;
  readonly selectedId?: string;
  readonly onSelect: (objectId: string) => void;
  readonly onCreateDataObject: (classId: string) => void;
  readonly onCreateKnowledgeObject: () => void;
  readonly onClose: () => void;
}

const plural = (count: number, word: string) =>
  `${count} ${word}${count === 1 ? "" : "s"}`;

/** The project's data objects by class, in the order their classes first appear, and the create buttons. */
export function ProjectDataDrawer(props: ProjectDataDrawerProps) {
  const { project } = props;
  const objects = project.projectDataObjects;
  const classIds = [...new Set(objects.map((object) => object.classId))];
  const classLabel = (id: string) =>
    project.dataClasses.find((item) => item.id === id)?.label || id;
  return (
    <aside className="data-drawer" aria-label="Project Data">
      <header>
        <h2>Project Data</h2>
        <span>{plural(objects.length, "object")}</span>
        <button
          type="button"
          aria-label="Close data drawer"
          onClick={() => props.onClose()}
        >
          x
        </button>
      </header>
      <section>
        <h3>Create Data</h3>
        <button type="button" onClick={() => props.onCreateKnowledgeObject()}>
          Knowledge from selection
        </button>
        {project.dataClasses.map((item) => (
          <button
            key={item.id}
            type="button"
            onClick={() => props.onCreateDataObject(item.id)}
          >
            {item.label}
          </button>
        ))}
      </section>
      {objects.length === 0 ? (
        <div className="empty-line">
          <strong>No project data yet</strong>
          <p>
            Create Knowledge entries or manual data objects from canon refs.
          </p>
        </div>
      ) : (
        classIds.map((classId) => (
          <section key={classId}>
            <h3>{classLabel(classId)}</h3>
            {objects
              .filter((object) => object.classId === classId)
              .map((object) => (
                <button
                  key={object.id}
                  type="button"
                  className={
                    object.id === props.selectedId ? "active" : undefined
                  }
                  onClick={() => props.onSelect(object.id)}
                >
                  <strong>{object.name}</strong>
                  <span>
                    {object.canonRefs.length > 0
                      ? object.canonRefs.join(", ")
                      : "manual project data"}
                  </span>
                  <span>
                    {plural(Object.keys(object.fields).length, "field")}
                  </span>
                </button>
              ))}
          </section>
        ))
      )}
    </aside>
  );
}
