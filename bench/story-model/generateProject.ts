/** The generated 1,000-event story lives with the model's fixtures; benchmarks import it from here too. */
export { generateProject } from "../../apps/brindlewick/model/fixtures/generatedProject";
